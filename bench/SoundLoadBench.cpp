// SPDX-License-Identifier: MIT
// What costly sounds cost: the time to ready a MIDI file built to be slow to render, and the memory of one alert
// whose long sound is played again before it has ended.
//
//   sound_load_bench midi [notes a channel=15] [held ticks=3260]
//   sound_load_bench pileup [minutes of sound=9.5] [plays=10] [milliseconds between plays=1000]
//
// Run it with ALSOFT_DRIVERS=null, so that sounds play in real time into nothing.
#include "AudioUtils.h"
#include "HeldNotesMidi.h"

#include <sndfile.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace Chimora;
using Seconds = std::chrono::duration<double>;

namespace {

long RssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

fs::path Folder()
{
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "chimora-load-XXXXXX").string();
        return fs::path(::mkdtemp(pattern.data()));
    }();
    return folder;
}

int Midi(int notes, uint32_t ticks)
{
    const fs::path path = Folder() / "held.midi";
    const std::string bytes = Support::HeldNotesMidi(notes, ticks);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto start = std::chrono::steady_clock::now();
    AudioUtils::PrepareAudio(path.string());
    bool played = AudioUtils::PlayAudioIn("bench", path.string(), 0);
    // Ready when its sound starts, or when its render has given up; the thread that asked never waits for it.
    const double asked = Seconds(std::chrono::steady_clock::now() - start).count();
    while (played && AudioUtils::CurrentUsage().playing == 0 && !AudioUtils::WaitUntilIdle(std::chrono::seconds(0)))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    played = played && AudioUtils::CurrentUsage().playing > 0;
    const double took = Seconds(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu-byte MIDI: the play returned after %.3f s; ready in %.3f s (%s), RSS %ld KiB\n", bytes.size(),
                asked, took, played ? "plays" : "refused", RssKiB());
    return 0;
}

int PileUp(double minutes, int plays, int interval)
{
    const fs::path path = Folder() / "long.wav";
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    std::vector<short> second(44100 * 2, 1000);
    for (int s = 0; s < minutes * 60; ++s)
        sf_writef_short(file, second.data(), 44100);
    sf_close(file);
    std::printf("%.1f-minute WAV of %.0f MB, RSS %ld KiB before\n", minutes, fs::file_size(path) / 1e6, RssKiB());
    long peak = 0;
    for (int i = 0; i < plays; ++i) {
        AudioUtils::PlayAudioIn("bench", path.string(), 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(interval));
        peak = std::max(peak, RssKiB());
        std::printf("play %d: RSS %ld KiB\n", i + 1, RssKiB());
    }
    std::printf("peak RSS %ld KiB\n", peak);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    int result = 2;
    if (mode == "midi")
        result = Midi(argc > 2 ? std::atoi(argv[2]) : 15, argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 3260);
    else if (mode == "pileup")
        result = PileUp(argc > 2 ? std::atof(argv[2]) : 9.5, argc > 3 ? std::atoi(argv[3]) : 10,
                        argc > 4 ? std::atoi(argv[4]) : 1000);
    else
        std::fprintf(stderr, "usage: sound_load_bench midi|pileup [...]\n");
    AudioUtils::Shutdown();
    fs::remove_all(Folder());
    return result;
}
