// SPDX-License-Identifier: MIT
// The playback module as the program opens it: not loaded until the first sound, loaded by it, writing to the
// program's own logger, and a module that cannot be opened reported once. This suite links no audio library.
#include "AudioModule.h"
#include "AudioModuleExports.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace Chimora {
namespace {

bool Loaded(const std::string& library)
{
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(library) != std::string::npos;
}

// A tenth of a second of a quiet 440 Hz tone, 16-bit mono PCM.
void WriteTone(const fs::path& path)
{
    const uint32_t rate = 8000;
    std::string samples;
    for (uint32_t i = 0; i < rate / 10; ++i) {
        const int16_t value = (i % 18) < 9 ? 2000 : -2000;
        samples.append(reinterpret_cast<const char*>(&value), 2);
    }
    std::string file = "RIFF";
    const auto put32 = [&file](uint32_t v) { file.append(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&file](uint16_t v) { file.append(reinterpret_cast<const char*>(&v), 2); };
    put32(static_cast<uint32_t>(36 + samples.size()));
    file += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    file += "data";
    put32(static_cast<uint32_t>(samples.size()));
    file += samples;
    Support::WriteFile(path, file);
}

TEST(AudioModule, OpensWithTheFirstSoundAndWritesToTheProgramsLog)
{
    Support::TempHome home;
    Support::CapturedLog log;
    Support::ScopedEnvironment environment;
    environment.Set("ALSOFT_DRIVERS", "null");
    AudioModule module(CHIMORA_AUDIO_MODULE);
    const auto play = CHIMORA_AUDIO_FORWARD(module, ChimoraPlayAudio);
    const auto shutdown = module.ForwardIfOpen<decltype(ChimoraShutdownAudio)>("ChimoraShutdownAudio");

    // Clean-up before any sound opens nothing.
    shutdown();
    EXPECT_FALSE(module.IsOpen());
    EXPECT_FALSE(Loaded("libsfml-audio"));
    EXPECT_FALSE(Loaded("libfluidsynth"));

    const fs::path damaged = home.Path() / "damaged.wav";
    Support::WriteFile(damaged, "RIFF not a sound");
    EXPECT_FALSE(play(damaged.string(), 50));
    EXPECT_TRUE(module.IsOpen());
    EXPECT_TRUE(Loaded("libsfml-audio"));
    EXPECT_EQ(log.CountContaining("ERR Failed to play audio file: " + damaged.string()), 1u);

    const fs::path tone = home.Path() / "tone.wav";
    WriteTone(tone);
    EXPECT_TRUE(play(tone.string(), 50));
    shutdown();
}

TEST(AudioModule, AModuleThatCannotBeOpenedIsReportedOnceAndPlaysNothing)
{
    Support::TempHome home;
    Support::CapturedLog log;
    const fs::path tone = home.Path() / "tone.wav";
    WriteTone(tone);
    AudioModule module((home.Path() / "chimora-audio.so").string());
    const auto play = CHIMORA_AUDIO_FORWARD(module, ChimoraPlayAudio);
    EXPECT_FALSE(play(tone.string(), 50));
    EXPECT_FALSE(play(tone.string(), 50));
    EXPECT_FALSE(module.IsOpen());
    EXPECT_EQ(log.CountContaining("ERR Unable to load the sound module"), 1u);
}

} // namespace
} // namespace Chimora
