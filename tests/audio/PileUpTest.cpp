// SPDX-License-Identifier: MIT
#include "AudioTestSupport.h"
#include "AudioUtils.h"
#include "PlaybackWorker.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

namespace fs = std::filesystem;
using namespace Chimora;
using namespace Chimora::AudioTest;
using namespace std::chrono_literals;

namespace {

[[maybe_unused]] testing::Environment* const Backend = testing::AddGlobalTestEnvironment(new WaveBackend);

// Sounds longer than the time between their plays: what playback holds must not grow with the plays.
class PileUpTest : public testing::Test {
protected:
    void TearDown() override
    {
        AudioUtils::Shutdown();
        EXPECT_TRUE(AudioUtils::WaitUntilIdle(0ms));
    }

    std::string Tone(const std::string& name, double seconds) const
    {
        const fs::path path = home.Path() / name;
        WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, seconds, 440, 0.5);
        return path.string();
    }

    Support::TempHome home;
    Support::CapturedLog log;
};

TEST_F(PileUpTest, OneVoicePlaysOneCopyAndEveryPlayOfAFileSharesItsSamples)
{
    struct Case {
        const char* name;
        double seconds; // 200 s is more than the cache of decoded sounds keeps
        std::vector<std::string> voices;
        size_t playing;
    };
    const Case cases[] = {
        {"an alert played ten times", 20, std::vector<std::string>(10, "alert:1"), 1},
        {"an alert and its reminder", 20, {"alert:1", "reminder:1", "alert:1", "reminder:1"}, 2},
        {"plays of no voice", 20, {"", "", ""}, 3},
        {"a file too large to keep, ten times", 200, std::vector<std::string>(10, "alert:1"), 1},
        {"a file too large to keep, in no voice", 200, {"", "", ""}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tone = Tone("long.wav", c.seconds);
        const size_t decodedBefore = AudioUtils::CurrentUsage().decoded;
        for (const auto& voice : c.voices) {
            ASSERT_TRUE(AudioUtils::PlayAudioIn(voice, tone, 10));
            EXPECT_LE(AudioUtils::CurrentUsage().playing, c.playing);
        }
        const auto usage = AudioUtils::CurrentUsage();
        EXPECT_EQ(usage.playing, c.playing);
        EXPECT_EQ(usage.sounds, c.playing);
        EXPECT_EQ(usage.decoded, decodedBefore + 1);
        EXPECT_EQ(usage.loaded, 1u);
        EXPECT_EQ(usage.loadedBytes, static_cast<size_t>(c.seconds * OutputRate) * sizeof(int16_t));
        AudioUtils::Shutdown();
        EXPECT_EQ(AudioUtils::CurrentUsage().loaded, 0u);
    }
    EXPECT_TRUE(log.Entries().empty());
}

// OpenAL Soft has 256 sources: without a bound, the 257th play failed.
TEST_F(PileUpTest, MoreSoundsThanTheOutputTakesEndTheOldestAndSaySo)
{
    const std::string tone = Tone("long.wav", 20);
    constexpr size_t Extra = 40;
    for (size_t i = 0; i < PlaybackWorker::MaxSounds + Extra; ++i) {
        ASSERT_TRUE(AudioUtils::PlayAudio(tone, 1)) << i;
        EXPECT_LE(AudioUtils::CurrentUsage().sounds, PlaybackWorker::MaxSounds);
    }
    EXPECT_EQ(AudioUtils::CurrentUsage().playing, PlaybackWorker::MaxSounds);
    // A sound readied ahead of its time never ends one that is heard: with no room it is simply not readied.
    AudioUtils::PrepareAudio(Tone("ahead.wav", 1));
    EXPECT_EQ(AudioUtils::CurrentUsage().playing, PlaybackWorker::MaxSounds);
    EXPECT_LE(AudioUtils::CurrentUsage().sounds, PlaybackWorker::MaxSounds);
    // The first line at once; those stopped soon after it are told in one line (here, at the end).
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"WRN Too many sounds play at once: the oldest was stopped"});
    AudioUtils::Shutdown();
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"WRN Too many sounds play at once: the oldest was stopped",
                                                     "WRN Too many sounds play at once: the 39 oldest were stopped"}));
}

} // namespace
