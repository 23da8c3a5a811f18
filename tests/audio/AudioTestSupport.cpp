// SPDX-License-Identifier: MIT
#include "AudioTestSupport.h"

#include "AudioUtils.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace Chimora::AudioTest {
namespace {

// The folder is a function-local static shared by SetUp, TearDown and OutputFile. It stays empty
// until SetUp runs, so OutputFile called before then gives a bare relative "played.wav".
fs::path& OutputFolder()
{
    static fs::path folder;
    return folder;
}

} // namespace

void WaveBackend::SetUp()
{
    // mkdtemp fills in the six X's inside the buffer itself, so the pattern must be a writable
    // copy, and the name it returns becomes the shared folder.
    std::string pattern = (fs::temp_directory_path() / "chimora-audio-XXXXXX").string();
    OutputFolder() = ::mkdtemp(pattern.data());
    const fs::path conf = OutputFolder() / "alsoft.conf";
    // The configuration is written before the two variables point OpenAL Soft at it, because the
    // device reads both when it opens.
    std::ofstream(conf) << "[general]\nfrequency = " << OutputRate << "\n[wave]\nfile = " << OutputFile().string()
                        << "\n";
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
}

void WaveBackend::TearDown()
{
    // Shutting audio down first closes the device, which completes the recording before the folder
    // goes. The error_code overload keeps a failed removal from throwing out of teardown.
    AudioUtils::Shutdown();
    std::error_code ignored;
    fs::remove_all(OutputFolder(), ignored);
}

fs::path OutputFile()
{
    return OutputFolder() / "played.wav";
}

Recording Recording::Read()
{
    SF_INFO info{};
    // sf_strerror with a null handle reports why the last open failed.
    SNDFILE* file = sf_open(OutputFile().c_str(), SFM_READ, &info);
    if (!file)
        throw std::runtime_error("no recording: " + std::string(sf_strerror(nullptr)));
    // Frames are interleaved, so the buffer holds frames times channels floats: 100 stereo frames
    // take 200 floats.
    std::vector<float> frames(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);

    Recording recording;
    // Stepping by the channel count and taking the first value of each frame keeps the left
    // channel; for stereo that is indices 0, 2, 4 and so on.
    for (size_t i = 0; i < frames.size(); i += static_cast<size_t>(info.channels))
        recording._left.push_back(frames[i]);
    return recording;
}

float Recording::Peak() const
{
    // Starting at zero makes an empty or silent recording give a peak of 0.
    float peak = 0;
    for (float sample : _left)
        peak = std::max(peak, std::abs(sample));
    return peak;
}

double Recording::ToneAmplitude(double hz, size_t first, size_t count) const
{
    // The count is clamped to the samples left after first: with 100 samples, first 90 and count
    // 50, it becomes 10. A first past the end gives 0.
    count = std::min(count, _left.size() - std::min(first, _left.size()));
    if (count == 0)
        return 0;
    // Goertzel uses the coefficient 2cos(2πf/rate). For 440 Hz at 44100 this is about 1.996.
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / OutputRate);
    double previous = 0, beforePrevious = 0;
    for (size_t i = first; i < first + count; ++i) {
        const double current = _left[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // The last two filter states give the squared magnitude of the frequency bin. A sine of
    // amplitude A over N samples gives a magnitude near A·N/2, so 2√power/N recovers A. The max
    // keeps rounding from producing a negative under the root.
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(count);
}

size_t Recording::SoundingFrames(float threshold) const
{
    auto loud = [threshold](float sample) { return std::abs(sample) > threshold; };
    const auto first = std::find_if(_left.begin(), _left.end(), loud);
    if (first == _left.end())
        return 0;
    // base() of the reverse iterator points one past the last loud sample, so the difference
    // counts both ends: loud samples at 10 and 19 give 10.
    const auto last = std::find_if(_left.rbegin(), _left.rend(), loud).base();
    return static_cast<size_t>(last - first);
}

void WriteTone(const fs::path& path, int format, double seconds, double hz, double amplitude, int rate)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error("cannot write " + path.string() + ": " + sf_strerror(nullptr));
    // The length truncates: 0.05 s at 44100 Hz gives 2205 samples.
    std::vector<float> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

} // namespace Chimora::AudioTest

// FluidSynth loads its sound font on libgomp's thread pool, whose own synchronisation ThreadSanitizer cannot
// see (libgomp is not built for it); its reports about libgomp's memory are about libgomp alone.
extern "C" const char* __tsan_default_suppressions()
{
    // The entries are separated by newlines and cover both reports that start in libgomp.so.1 and
    // races on its memory.
    return "called_from_lib:libgomp.so.1\nrace:libgomp.so.1\n";
}
