// SPDX-License-Identifier: MIT
#include "AudioTestSupport.h"
#include "AudioUtils.h"
#include "HeldNotesMidi.h"
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <thread>

namespace fs = std::filesystem;
using namespace Chimora;
using namespace Chimora::AudioTest;
using namespace std::chrono_literals;

namespace {

[[maybe_unused]] testing::Environment* const Backend = testing::AddGlobalTestEnvironment(new WaveBackend);

// MIDI files small enough to hide hours of sound or hundreds of notes at once.
class MidiRenderTest : public testing::Test {
protected:
    void TearDown() override
    {
        if (!AudioUtils::WaitUntilIdle(60s))
            ADD_FAILURE() << "a render or a sound never ended";
        AudioUtils::Shutdown();
    }

    std::string Midi(const std::string& name, const std::string& bytes) const
    {
        const fs::path path = home.Path() / name;
        Support::WriteFile(path, bytes);
        return path.string();
    }

    // Whether a render or a sound is under way.
    static bool Busy() { return !AudioUtils::WaitUntilIdle(0ms); }

    Support::TempHome home;
    Support::CapturedLog log;
};

TEST_F(MidiRenderTest, APieceLongerThanTenMinutesIsRefusedUnrendered)
{
    const std::string fourDays = Midi("days.midi", Support::HeldNotesMidi(1, 2'000'000));
    ASSERT_LT(fs::file_size(fourDays), 256u);
    const size_t decoded = AudioUtils::CurrentUsage().decoded;
    AudioUtils::PrepareAudio(fourDays);
    EXPECT_FALSE(AudioUtils::PlayAudioIn("alert:1", fourDays, 100));
    EXPECT_EQ(AudioUtils::CurrentUsage().decoded, decoded);
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Failed to play audio file: " + fourDays);
    EXPECT_THAT(entries[0].exception, testing::HasSubstr("longer than ten minutes"));
}

// 240 notes that never fade, for 9.5 minutes: rendered on the render thread until its budget runs out, while other
// sounds play at once; then refused, and refused again at once while the file stays as it is.
TEST_F(MidiRenderTest, ACostlyPieceRendersAsideWithinItsBudgetThenIsRefused)
{
    const std::string organ = Midi("organ.midi", Support::HeldNotesMidi(15, 3260));
    const fs::path bell = home.Path() / "bell.wav";
    WriteTone(bell, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.2, 440, 0.5);

    ASSERT_TRUE(AudioUtils::PlayAudioIn("alert:1", organ, 100));
    ASSERT_TRUE(Busy());
    // Another alert's sound does not wait for the render.
    EXPECT_TRUE(AudioUtils::PlayAudioIn("alert:2", bell.string(), 100));
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_TRUE(Busy());

    ASSERT_TRUE(Support::WaitUntil([] { return !Busy(); }));
    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Failed to play audio file: " + organ);
    EXPECT_THAT(entries[0].exception, testing::HasSubstr("takes too long to render"));

    const size_t decoded = AudioUtils::CurrentUsage().decoded;
    EXPECT_FALSE(AudioUtils::PlayAudioIn("alert:1", organ, 100));
    EXPECT_EQ(AudioUtils::CurrentUsage().decoded, decoded);
    entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_THAT(entries[1].exception, testing::HasSubstr("takes too long to render"));
}

// Exit does not wait for a render: it is given up, and neither played nor reported.
TEST_F(MidiRenderTest, ShutdownGivesUpARenderUnderWay)
{
    const std::string organ = Midi("organ.midi", Support::HeldNotesMidi(15, 3260));
    ASSERT_TRUE(AudioUtils::PlayAudioIn("alert:1", organ, 100));
    ASSERT_TRUE(Busy());
    std::atomic<bool> done = false;
    std::thread quit([&] {
        AudioUtils::Shutdown();
        done = true;
    });
    quit.join();
    EXPECT_TRUE(done);
    EXPECT_FALSE(Busy());
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(AudioUtils::CurrentUsage().sounds, 0u);
}

// Readied ahead and played while it renders, by one alert several times over: rendered once, heard once.
TEST_F(MidiRenderTest, PlaysAskedDuringTheRenderShareItOnceAVoice)
{
    const std::string tune = Midi("tune.midi", Support::HalfSecondMidi());
    const size_t decoded = AudioUtils::CurrentUsage().decoded;
    AudioUtils::PrepareAudio(tune);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(AudioUtils::PlayAudioIn("alert:1", tune, 100));
    ASSERT_TRUE(AudioUtils::WaitUntilIdle(60s));
    EXPECT_EQ(AudioUtils::CurrentUsage().decoded, decoded + 1);
    EXPECT_TRUE(log.Entries().empty());
    // Heard once: a half-second note ringing on for a little, not three of them one after the other.
    const Recording recording = Recording::Read();
    EXPECT_GT(recording.Peak(), 0.1f);
    EXPECT_LT(recording.SoundingFrames(0.01f), static_cast<size_t>(3.5 * OutputRate));
}

} // namespace
