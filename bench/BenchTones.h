// SPDX-License-Identifier: MIT
// Sound files for the audio benchmarks: a folder of their own and a 440 Hz sine in any format libsndfile writes.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace Chimora::BenchTones {

inline constexpr int Rate = 44100;

// One temporary folder per run, made on first use; the benchmark removes it when done.
inline const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "chimora-bench-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(pattern.data()));
    }();
    return folder;
}

// format: SF_FORMAT_... container | encoding; every channel carries the same sine.
inline std::filesystem::path Tone(const std::string& name, int format, double seconds, int channels = 1)
{
    const auto path = Folder() / name;
    SF_INFO info{};
    info.samplerate = Rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    const auto frames = static_cast<size_t>(seconds * Rate);
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto frame = static_cast<double>(i / static_cast<size_t>(channels));
        samples[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440 * frame / Rate));
    }
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    return path;
}

} // namespace Chimora::BenchTones
