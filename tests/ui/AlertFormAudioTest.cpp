// SPDX-License-Identifier: MIT
#include "AlertFormAudio.h"
#include "AlertFormModel.h"
#include "AudioUtils.h"
#include "SoundOutput.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>

using namespace Chimora;
namespace fs = std::filesystem;

namespace {

// A tenth of a second of a quiet 16-bit mono tone.
std::string ShortWave()
{
    // 800 samples at 8000 a second last 0.1 s; at two bytes a mono sample the data chunk is 1,600
    // bytes.
    const uint32_t rate = 8000, samples = 800, bytes = samples * 2;
    std::string wav = "RIFF";
    // Appends the first size bytes of value as they lie in memory; WAV wants little-endian, so
    // this assumes a little-endian host.
    const auto put = [&wav](uint32_t value, int size) { wav.append(reinterpret_cast<const char*>(&value), size); };
    // The RIFF size counts all that follows it: 4 for WAVE, 24 for the fmt chunk with its header
    // and 8 for the data header, so 36 plus the data.
    put(36 + bytes, 4);
    wav += "WAVEfmt ";
    // fmt chunk of 16 bytes: format 1 (PCM), one channel, the rate, a byte rate of rate*2, a block
    // of 2 bytes and 16 bits a sample.
    put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
    wav += "data";
    put(bytes, 4);
    for (uint32_t i = 0; i < samples; ++i)
        put(static_cast<uint16_t>(i % 16 < 8 ? 800 : -800), 2);
    return wav;
}

// The form's own sound of each part is played, and only a file that is there.
TEST(AlertFormAudioTest, PlaysThePartsOwnSoundWhenItsFileIsThere)
{
    Support::TempHome home;
    Support::ScopedEnvironment environment;
    // Selects OpenAL Soft's null backend, so the sounds play without a sound device.
    environment.Set("ALSOFT_DRIVERS", "null");
    // The system sound folders are the temp home's own.
    environment.Set("XDG_DATA_DIRS", home.Path().string());
    const fs::path bell = home.Path() / "bell.wav";
    const fs::path broken = home.Path() / "broken.wav";
    Support::WriteFile(bell, ShortWave());
    // Starts like a WAV but holds nothing more, so the file exists and fails only when played.
    Support::WriteFile(broken, "RIFF and nothing more");
    Support::CapturedLog log;
    // Plays through AudioUtils directly; reset to nullptr at the end so later tests get the
    // default.
    SoundOutput::SetPlayer([](const std::string& path, int32_t volume) { return AudioUtils::PlayAudio(path, volume); });

    // A missing file neither plays nor logs a failure, while a present file that cannot be decoded
    // logs exactly one.
    struct Case {
        const char* name;
        std::string alertSound;
        std::string reminderSound;
        bool reminder;
        bool played;
        size_t failuresLogged;
    } cases[] = {
        {"the alert's sound", bell.string(), "", false, true, 0},
        {"the reminder's sound", "", bell.string(), true, true, 0},
        {"no sound chosen for the part", "", bell.string(), false, false, 0},
        {"a file deleted since", (home.Path() / "gone.wav").string(), bell.string(), false, false, 0},
        {"a file that is not a sound", bell.string(), broken.string(), true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AlertFormModel form;
        form.SetAlertSound(QString::fromStdString(c.alertSound));
        form.SetReminderSound(QString::fromStdString(c.reminderSound));
        // Counted as a difference, since the log collects across all cases.
        const size_t before = log.CountContaining("Failed to play audio file: ");
        EXPECT_EQ(AudioUtils::PlayAudio(form, c.reminder, 30), c.played);
        EXPECT_EQ(log.CountContaining("Failed to play audio file: ") - before, c.failuresLogged);
    }
    // Gives playback up to 10 s to end before the player is reset and TempHome deletes bell.wav.
    EXPECT_TRUE(AudioUtils::WaitUntilIdle(std::chrono::seconds(10)));
    SoundOutput::SetPlayer(nullptr);
}

} // namespace
