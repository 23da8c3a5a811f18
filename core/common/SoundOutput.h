// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Chimora::SoundOutput {

// Plays a sound file at a volume (0 to 100) and returns at once; true when playback started.
using Player = std::function<bool(const std::string& path, int32_t volume)>;
// Plays a sound file in a voice (an alert's sound, or its reminder's): a voice plays one sound at a time, and a new
// play in it ends the one before.
using VoicePlayer = std::function<bool(const std::string& voice, const std::string& path, int32_t volume)>;
// Readies a sound file shortly before it is due, so that playing it at its time only starts it. Plays and
// logs nothing: a file that cannot be played is reported when it is played.
using Preparer = std::function<void(const std::string& path)>;

// Says why a sound file cannot be played (empty when it can), without playing it.
using Checker = std::function<std::string(const std::string& path)>;

// The application installs the real audio output at start; until then nothing is played or prepared.
void SetPlayer(Player player);
bool Play(const std::string& path, int32_t volume);
void SetVoicePlayer(VoicePlayer player);
// Through the voice player; with none installed, through the player as an independent sound.
bool PlayIn(const std::string& voice, const std::string& path, int32_t volume);
void SetPreparer(Preparer preparer);
void Prepare(const std::string& path);
// Until a checker is installed every file passes.
void SetChecker(Checker checker);
std::string WhyUnplayable(const std::string& path);

} // namespace Chimora::SoundOutput
