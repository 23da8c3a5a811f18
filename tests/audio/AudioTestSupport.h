// SPDX-License-Identifier: MIT
#pragma once

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Real playback without a sound card: OpenAL Soft's wave backend writes everything the program plays to
// one WAV file (32-bit float, stereo), which the tests read back after the device has closed.
namespace Chimora::AudioTest {

constexpr int OutputRate = 44100;

// Points OpenAL Soft at its wave writer in a fresh folder. Register it as a global test environment: it
// must run before anything opens an audio device, as OpenAL Soft reads its configuration only then.
class WaveBackend : public testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
};

// The file the wave backend writes; rewritten each time the device opens, complete once it has closed.
std::filesystem::path OutputFile();

// What the device played: the left channel.
class Recording {
public:
    static Recording Read();

    size_t Frames() const { return _left.size(); }
    float Peak() const;
    // Amplitude of the sine of frequency hz over count frames from first (Goertzel).
    double ToneAmplitude(double hz, size_t first, size_t count) const;
    // Frames from the first to the last sample louder than threshold; 0 when none is.
    size_t SoundingFrames(float threshold) const;

private:
    std::vector<float> _left;
};

// Writes a mono sine in any format libsndfile can write (SF_FORMAT_... container | encoding).
void WriteTone(const std::filesystem::path& path, int format, double seconds, double hz, double amplitude,
               int rate = OutputRate);

} // namespace Chimora::AudioTest
