// SPDX-License-Identifier: MIT
#include "AudioTestSupport.h"
#include "AudioUtils.h"
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

using namespace Chimora;
using namespace Chimora::AudioTest;
using namespace std::chrono_literals;

// A process of its own: OpenAL Soft reads which backends it may use once, at its first device.
TEST(NoAudioDevice, PlayingIsFalseAndLoggedWithTheReason)
{
    ::setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
    ::setenv("ALSOFT_CONF", "/dev/null", 1);
    Support::TempHome home;
    const auto tone = home.Path() / "tone.wav";
    WriteTone(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.2, 440, 0.5);
    Support::CapturedLog log;

    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(AudioUtils::PlayAudio(tone.string(), 100));
        EXPECT_TRUE(AudioUtils::WaitUntilIdle(0ms));
    }
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "Failed to play audio file: " + tone.string());
    EXPECT_THAT(entries[0].exception,
                testing::HasSubstr("The audio output cannot be opened (Failed to open the audio device)"));
}

// Readied ahead, as an alert does before its time: nothing is held for the play, which reports the same.
TEST(NoAudioDevice, PreparedIsStillFalseAndLoggedWithTheReason)
{
    ::setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
    ::setenv("ALSOFT_CONF", "/dev/null", 1);
    Support::TempHome home;
    const auto tone = home.Path() / "tone.wav";
    WriteTone(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.2, 440, 0.5);
    Support::CapturedLog log;

    AudioUtils::PrepareAudio(tone.string());
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(AudioUtils::PlayAudio(tone.string(), 100));
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Failed to play audio file: " + tone.string());
    EXPECT_THAT(entries[0].exception,
                testing::HasSubstr("The audio output cannot be opened (Failed to open the audio device)"));
}
