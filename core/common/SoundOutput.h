// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Chimora::SoundOutput {

// Plays a sound file at a volume (0 to 100) and returns at once; true when playback started.
using Player = std::function<bool(const std::string& path, int32_t volume)>;

// The application installs the real audio output at start; until then nothing is played.
void SetPlayer(Player player);
bool Play(const std::string& path, int32_t volume);

} // namespace Chimora::SoundOutput
