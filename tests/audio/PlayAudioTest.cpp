// SPDX-License-Identifier: MIT
#include "AudioTestSupport.h"
#include "AudioUtils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace fs = std::filesystem;
using namespace Chimora;
using namespace Chimora::AudioTest;
using namespace std::chrono_literals;

namespace {

[[maybe_unused]] testing::Environment* const Backend = testing::AddGlobalTestEnvironment(new WaveBackend);

constexpr double A4 = 440;
constexpr double ASharp4 = 466.16;

class PlayAudioTest : public testing::Test {
protected:
    void TearDown() override
    {
        // The next test reads a recording of its own sounds only.
        if (!AudioUtils::WaitUntilIdle(30s)) {
            ADD_FAILURE() << "a sound was never released";
            AudioUtils::Shutdown();
        }
    }

    fs::path Tone(const std::string& name, double seconds, double hz = A4, double amplitude = 0.5,
                  int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) const
    {
        const fs::path path = home.Path() / name;
        WriteTone(path, format, seconds, hz, amplitude);
        return path;
    }

    // Waits until everything started has been released, so the device has closed and its file is complete.
    static Recording Recorded()
    {
        EXPECT_TRUE(AudioUtils::WaitUntilIdle(30s));
        return Recording::Read();
    }

    static size_t Frames(double seconds) { return static_cast<size_t>(seconds * OutputRate); }

    Support::TempHome home;
    Support::CapturedLog log;
};

TEST_F(PlayAudioTest, FullVolumeIsTwiceTheAmplitudeOfHalfVolume)
{
    const fs::path tone = Tone("tone.wav", 0.3);
    ASSERT_TRUE(AudioUtils::PlayAudio(tone.string(), 100));
    const float full = Recorded().Peak();
    ASSERT_TRUE(AudioUtils::PlayAudio(tone.string(), 50));
    const float half = Recorded().Peak();

    EXPECT_GT(full, 0.2f);
    EXPECT_NEAR(full / half, 2.0, 0.02);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(PlayAudioTest, VolumeZeroPlaysTheWholeSoundSilently)
{
    ASSERT_TRUE(AudioUtils::PlayAudio(Tone("tone.wav", 0.3).string(), 0));
    const Recording recording = Recorded();
    EXPECT_GE(recording.Frames(), Frames(0.3));
    EXPECT_EQ(recording.Peak(), 0.0f);
}

TEST_F(PlayAudioTest, TwoQuickCallsPlayTogether)
{
    constexpr double High = 1000;
    ASSERT_TRUE(AudioUtils::PlayAudio(Tone("low.wav", 0.5, A4, 0.3).string(), 100));
    ASSERT_TRUE(AudioUtils::PlayAudio(Tone("high.wav", 0.5, High, 0.3).string(), 100));
    const Recording recording = Recorded();

    // In 50 ms windows (whole periods of both tones): was there one where both sounded at full strength?
    const size_t window = Frames(0.05);
    double lowMax = 0, highMax = 0;
    std::vector<std::pair<double, double>> levels;
    for (size_t first = 0; first + window <= recording.Frames(); first += window) {
        levels.emplace_back(recording.ToneAmplitude(A4, first, window), recording.ToneAmplitude(High, first, window));
        lowMax = std::max(lowMax, levels.back().first);
        highMax = std::max(highMax, levels.back().second);
    }
    ASSERT_GT(lowMax, 0.1);
    ASSERT_GT(highMax, 0.1);
    EXPECT_TRUE(std::any_of(levels.begin(), levels.end(), [&](const auto& level) {
        return level.first > 0.9 * lowMax && level.second > 0.9 * highMax;
    }));
    // One after the other they would have sounded for a second.
    EXPECT_LT(recording.SoundingFrames(0.01f), Frames(0.75));
}

TEST_F(PlayAudioTest, CallsFromSeveralThreadsAllPlay)
{
    const fs::path tone = Tone("tone.wav", 0.2);
    std::vector<std::thread> threads;
    std::atomic<int> started = 0;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] { started += AudioUtils::PlayAudio(tone.string(), 25) ? 1 : 0; });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(started, 4);
    EXPECT_GT(Recorded().Peak(), 0.05f);
}

TEST_F(PlayAudioTest, MissingFileIsFalseAndLogsNothing)
{
    EXPECT_FALSE(AudioUtils::PlayAudio((home.Path() / "gone.wav").string(), 100));
    EXPECT_FALSE(AudioUtils::PlayAudio(home.Path().string(), 100));
    EXPECT_FALSE(AudioUtils::PlayAudio("", 100));
    EXPECT_TRUE(log.Entries().empty());
}

// A sound readied ahead plays as the file is when it is played: one written again meanwhile plays anew.
TEST_F(PlayAudioTest, PreparedSoundPlaysAsTheFileIsNow)
{
    constexpr double High = 1000;
    const fs::path tone = Tone("tone.wav", 0.3);
    AudioUtils::PrepareAudio(tone.string());
    AudioUtils::PrepareAudio((home.Path() / "gone.wav").string());
    AudioUtils::PrepareAudio(home.Path().string());
    ASSERT_TRUE(AudioUtils::PlayAudio(tone.string(), 100));
    const Recording first = Recorded();
    EXPECT_GT(first.ToneAmplitude(A4, 0, first.Frames()), 0.05);

    Tone("tone.wav", 0.4, High);
    ASSERT_TRUE(AudioUtils::PlayAudio(tone.string(), 100));
    const Recording second = Recorded();
    EXPECT_GT(second.ToneAmplitude(High, 0, second.Frames()), 0.05);
    EXPECT_LT(second.ToneAmplitude(A4, 0, second.Frames()), 0.01);
    EXPECT_GE(second.SoundingFrames(0.01f), Frames(0.35));
    EXPECT_TRUE(log.Entries().empty());
}

// A sound readied ahead on another thread, as the timer's threads ready an alert's, plays at its play's volume.
TEST_F(PlayAudioTest, PreparedSoundPlaysAtTheVolumeOfItsPlay)
{
    const fs::path tone = Tone("tone.wav", 0.3);
    ASSERT_TRUE(AudioUtils::PlayAudio(tone.string(), 100));
    const float full = Recorded().Peak();
    std::thread([&] { AudioUtils::PrepareAudio(tone.string()); }).join();
    ASSERT_TRUE(AudioUtils::PlayAudio(tone.string(), 50));
    const float half = Recorded().Peak();

    EXPECT_GT(full, 0.2f);
    EXPECT_NEAR(full / half, 2.0, 0.02);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(PlayAudioTest, ShutdownStopsWhatPlaysAndPlayingWorksAfter)
{
    ASSERT_TRUE(AudioUtils::PlayAudio(Tone("long.wav", 20).string(), 100));
    AudioUtils::Shutdown();
    EXPECT_TRUE(AudioUtils::WaitUntilIdle(0ms));
    EXPECT_LT(Recording::Read().Frames(), Frames(20));

    ASSERT_TRUE(AudioUtils::PlayAudio(Tone("short.wav", 0.2).string(), 100));
    EXPECT_GT(Recorded().Peak(), 0.1f);
}

TEST_F(PlayAudioTest, QuittingWhileSoundsPlayEndsCleanly)
{
    // A process of its own: exit() runs the static destructors, LeakSanitizer checks, and a playback thread
    // still running or a sound outliving the audio device would crash, hang or leak on the way out.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string tone = Tone("long.wav", 20).string();
    EXPECT_EXIT(
        {
            AudioUtils::PlayAudio(tone, 100);
            AudioUtils::PlayAudio(tone, 50);
            // 0 only if the sounds were still playing when the process quit.
            std::exit(AudioUtils::WaitUntilIdle(0ms) ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

// Every format the sound list offers plays through the real output, as the tone it holds.
struct Format {
    const char* name;
    const char* extension;
    int format; // 0 for MIDI
    int rate = OutputRate;
};

// The strongest tone of hz in 100 ms windows: its level once it sounds, whatever leads in or out.
double ToneLevel(const Recording& recording, double hz = A4)
{
    const size_t window = static_cast<size_t>(0.1 * OutputRate);
    double strongest = 0;
    for (size_t first = 0; first + window <= recording.Frames(); first += window / 2)
        strongest = std::max(strongest, recording.ToneAmplitude(hz, first, window));
    return strongest;
}

class FormatTest : public PlayAudioTest, public testing::WithParamInterface<Format> {
protected:
    // What the 16-bit WAV tone gives, to compare the other encodings of the same tone with.
    static double ReferenceLevel(const fs::path& folder)
    {
        static const double level = [&] {
            const fs::path path = folder / "reference.wav";
            WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.4, A4, 0.5);
            EXPECT_TRUE(AudioUtils::PlayAudio(path.string(), 100));
            return ToneLevel(Recorded());
        }();
        return level;
    }
};

TEST_P(FormatTest, PlaysTheToneItHolds)
{
    const Format& format = GetParam();
    const fs::path path = home.Path() / (std::string("sound") + format.extension);
    if (format.format)
        WriteTone(path, format.format, 0.4, A4, 0.5, format.rate);
    else
        Support::WriteMidi(path);

    const double reference = ReferenceLevel(home.Path());
    ASSERT_TRUE(AudioUtils::PlayAudio(path.string(), 100));
    const Recording recording = Recorded();
    EXPECT_TRUE(log.Entries().empty());

    if (!format.format) {
        // A piano's A4 for half a second, ringing on a little: in tune, and as loud as a recorded alert.
        EXPECT_GT(ToneLevel(recording), 0.5 * reference);
        EXPECT_GT(ToneLevel(recording), 3 * ToneLevel(recording, ASharp4));
        EXPECT_GE(recording.SoundingFrames(0.01f), Frames(0.4));
        EXPECT_LE(recording.SoundingFrames(0.01f), Frames(3.5));
        return;
    }
    // The same sine at the same level for as long: a wrong rate, scale or channel layout would not give it.
    EXPECT_NEAR(ToneLevel(recording) / reference, 1.0, 0.1);
    EXPECT_GE(recording.SoundingFrames(0.01f), Frames(0.35));
    EXPECT_LE(recording.SoundingFrames(0.01f), Frames(0.5));
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatTest,
                         testing::Values(Format{"Wav16", ".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                                         Format{"Wav24", ".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
                                         Format{"WavFloat", ".wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
                                         Format{"WavDouble", ".wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE},
                                         Format{"OgaVorbis", ".oga", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                                         Format{"OgaOpus", ".oga", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000},
                                         Format{"Mp3", ".mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
                                         Format{"Flac", ".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                                         Format{"Midi", ".midi", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that exists but holds no sound SFML or our readers can decode.
struct Damaged {
    const char* name;
    const char* file;
    std::string bytes;
};

class DamagedFileTest : public PlayAudioTest, public testing::WithParamInterface<Damaged> {};

TEST_P(DamagedFileTest, IsFalseAndLoggedWithTheReason)
{
    const fs::path path = home.Path() / GetParam().file;
    Support::WriteFile(path, GetParam().bytes);

    EXPECT_FALSE(AudioUtils::PlayAudio(path.string(), 100));
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::Error);
    EXPECT_EQ(entries[0].message, "Failed to play audio file: " + path.string());
    EXPECT_NE(entries[0].exception.find("cannot be decoded"), std::string::npos) << entries[0].exception;
    EXPECT_TRUE(AudioUtils::WaitUntilIdle(0ms));
}

// Readied ahead on another thread, as the alert timers do: quietly, and the play still reports why, once.
TEST_P(DamagedFileTest, PreparedIsQuietAndThePlayReportsIt)
{
    const fs::path path = home.Path() / GetParam().file;
    Support::WriteFile(path, GetParam().bytes);
    std::thread([&] { AudioUtils::PrepareAudio(path.string()); }).join();
    EXPECT_TRUE(log.Entries().empty());

    EXPECT_FALSE(AudioUtils::PlayAudio(path.string(), 100));
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Failed to play audio file: " + path.string());
    EXPECT_NE(entries[0].exception.find("cannot be decoded"), std::string::npos) << entries[0].exception;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    testing::Values(Damaged{"Empty", "empty.wav", ""}, Damaged{"Text", "notes.mp3", "not a sound, only words\n"},
                    Damaged{"WavHeaderOnly", "cut.wav", std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20)},
                    Damaged{"FlacMagicOnly", "cut.flac", "fLaC and nothing a decoder wants"},
                    Damaged{"OggMagicOnly", "cut.oga", "OggS and nothing a decoder wants"},
                    Damaged{"MidiHeaderOnly", "cut.midi", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14)},
                    Damaged{"Image", "photo.wav", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
