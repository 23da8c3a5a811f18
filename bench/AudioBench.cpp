// SPDX-License-Identifier: MIT
// How long PlayAudio keeps its caller (loading and starting happen on the calling thread), and how soon
// after a sound ends the playback worker releases it. Runs on OpenAL Soft's null backend, which plays in
// real time into nothing, with a short mixing period so that "the sound ended" is known to ~1.5 ms.
#include "AudioUtils.h"
#include "BenchTones.h"
#include "HalfSecondMidi.h"

#include <SFML/Audio/SoundBuffer.hpp>
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <vector>

namespace fs = std::filesystem;
using namespace Chimora;
using Clock = std::chrono::steady_clock;

namespace {

using BenchTones::Rate;
constexpr int MixingPeriod = 64;

using BenchTones::Folder;
using BenchTones::Tone;

fs::path Midi()
{
    const fs::path path = Folder() / "half-second.midi";
    std::ofstream(path, std::ios::binary) << Support::HalfSecondMidi();
    return path;
}

void Report(benchmark::State& state, std::vector<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    auto at = [&](double share) { return milliseconds[static_cast<size_t>(share * (milliseconds.size() - 1))]; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p90_ms"] = at(0.9);
    state.counters["max_ms"] = milliseconds.back();
}

// deviceOpen: another sound (here an empty buffer) keeps the audio device open, as when sounds overlap.
// Otherwise each call opens the device itself, as for a lone alert.
void PlayAudioBlocks(benchmark::State& state, const fs::path& path, bool deviceOpen)
{
    std::optional<sf::SoundBuffer> keeper;
    if (deviceOpen)
        keeper.emplace();
    std::vector<double> calls;
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool played = AudioUtils::PlayAudio(path.string(), 100);
        const std::chrono::duration<double> took = Clock::now() - start;
        if (!played)
            state.SkipWithError("PlayAudio failed");
        state.SetIterationTime(took.count());
        calls.push_back(took.count() * 1000);
        AudioUtils::Shutdown();
    }
    Report(state, calls);
}

void ReleaseAfterEnd(benchmark::State& state)
{
    // Lengths of 100 to 109 ms in turn: the worker looks every 10 ms from the moment it takes a sound, so
    // one length would always end at the same point between two looks.
    std::vector<std::pair<fs::path, double>> sounds;
    for (int ms = 100; ms < 110; ++ms)
        sounds.emplace_back(Tone("short-" + std::to_string(ms) + ".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, ms / 1000.0),
                            ms / 1000.0);
    sf::SoundBuffer keeper; // the device stays open: what is timed is the release of the sound and its buffer
    std::vector<double> delays;
    size_t next = 0;
    for (auto _ : state) {
        const auto& [path, seconds] = sounds[next++ % sounds.size()];
        if (!AudioUtils::PlayAudio(path.string(), 100))
            state.SkipWithError("PlayAudio failed");
        const auto ends = Clock::now() + std::chrono::duration<double>(seconds);
        AudioUtils::WaitUntilIdle(std::chrono::seconds(5));
        const std::chrono::duration<double> delay = Clock::now() - ends;
        state.SetIterationTime(std::max(delay.count(), 0.0));
        delays.push_back(delay.count() * 1000);
    }
    Report(state, delays);
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path conf = Folder() / "alsoft.conf";
    std::ofstream(conf) << "[general]\nfrequency = " << Rate << "\nperiod_size = " << MixingPeriod << "\n";
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    AudioUtils::RegisterDecoders();

    const fs::path wav = Tone("one-second.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1);
    const fs::path mp3 = Tone("one-second.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1);
    const fs::path flac = Tone("thirty-seconds.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 30);
    const fs::path midi = Midi();
    for (const bool open : {false, true}) {
        const std::string device = open ? "/device_open" : "/device_closed";
        benchmark::RegisterBenchmark(("PlayAudioBlocks/wav_1s" + device).c_str(), PlayAudioBlocks, wav, open)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(200);
        benchmark::RegisterBenchmark(("PlayAudioBlocks/mp3_1s" + device).c_str(), PlayAudioBlocks, mp3, open)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(200);
        benchmark::RegisterBenchmark(("PlayAudioBlocks/flac_30s" + device).c_str(), PlayAudioBlocks, flac, open)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(50);
        benchmark::RegisterBenchmark(("PlayAudioBlocks/midi_0.5s" + device).c_str(), PlayAudioBlocks, midi, open)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
    }
    benchmark::RegisterBenchmark("ReleaseAfterEnd/wav_100_to_109ms", ReleaseAfterEnd)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(200);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AudioUtils::Shutdown();
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
}
