// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// What the playback module offers the program, by unmangled name. The program declares these only to take
// their types (AudioModule::Forward); it links none of them.
extern "C" {
[[gnu::visibility("default")]] bool ChimoraPlayAudio(const std::string& path, int32_t volume);
[[gnu::visibility("default")]] bool ChimoraPlayAudioIn(const std::string& voice, const std::string& path,
                                                       int32_t volume);
[[gnu::visibility("default")]] void ChimoraPrepareAudio(const std::string& path);
[[gnu::visibility("default")]] void ChimoraShutdownAudio();
[[gnu::visibility("default")]] std::string ChimoraWhyUnplayable(const std::string& path);
}
