// SPDX-License-Identifier: MIT
// How late an alert's sound starts: from the alert's deadline to the moment OpenAL is told to play it (its
// samples are in OpenAL by then, loaded at that moment or ahead of it), on the path the program takes (alert
// record, timer service, sound output, SFML over OpenAL Soft's wave backend), for each format the sound list
// offers. A bare timerfd loop waits for the same deadlines beside it: the floor the machine itself sets.
//
// Each round is a lone alert heard for the first time: the file was just touched (nothing decoded is kept
// for it), the alert is armed a little ahead of its time, and the audio device is closed when it has sounded.
// The time is also split where the timer service's thread comes back from its wait: before is the machine's
// wake-up, as the bare loop has it too; after is the program's own path to the sound, with the minor page faults
// that thread takes on the way (each first touch of a page costs the path time).
// Usage: latency_bench [rounds per format, default 200] [only the formats whose name holds this text]
#include "AlertItem.h"
#include "AudioUtils.h"
#include "BenchTones.h"
#include "Clock.h"
#include "HalfSecondMidi.h"
#include "SoundOutput.h"
#include "TimerService.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numbers>
#include <optional>
#include <random>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include <dlfcn.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Chimora;
using namespace std::chrono;

namespace {

// When the round's sound was handed to OpenAL to play, and when its samples were; zero until then.
std::atomic<int64_t> Started{0};
std::atomic<int64_t> Loaded{0};
// When the timer service's thread last came back from its wait; the minor page faults of the thread that
// started the sound since it came back from that wait (-1: another thread started it).
std::atomic<int64_t> Woken{0};
std::atomic<long> PathFaults{-1};
thread_local int64_t WokenHere = 0;
thread_local long FaultsAtWake = 0;

// Nanoseconds on the system clock. Not Clock::Now(): the local time takes the C library's time zone lock, which
// would tie the threads measured here to each other at the very moment they all wake.
int64_t TicksNow()
{
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

long ThreadFaults()
{
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

} // namespace

// Every buffer SFML fills and every sound it starts go through here on their way to OpenAL.
extern "C" void alBufferData(unsigned buffer, int format, const void* data, int size, int frequency)
{
    using Real = void (*)(unsigned, int, const void*, int, int);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "alBufferData"));
    real(buffer, format, data, size, frequency);
    Loaded = TicksNow();
}

extern "C" void alSourcePlay(unsigned source)
{
    using Real = void (*)(unsigned);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "alSourcePlay"));
    int64_t none = 0;
    if (Started.compare_exchange_strong(none, TicksNow()))
        PathFaults = WokenHere == Woken.load() ? ThreadFaults() - FaultsAtWake : -1;
    real(source);
}

// The timer service's wait (the bare loop reads its timerfd instead); nothing else in this process polls.
extern "C" int poll(pollfd* fds, nfds_t count, int timeoutMs)
{
    using Real = int (*)(pollfd*, nfds_t, int);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "poll"));
    const int ready = real(fds, count, timeoutMs);
    WokenHere = TicksNow();
    FaultsAtWake = ThreadFaults();
    Woken = WokenHere;
    return ready;
}

namespace {

using BenchTones::Rate;

using BenchTones::Folder;

// Waits for one deadline at a time on its own timerfd, as the timer service's thread does, and nothing else.
class BareTimerfd {
public:
    BareTimerfd() : _fd(::timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC)), _thread([this] { Run(); }) {}
    ~BareTimerfd()
    {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _changed.notify_all();
        _thread.join();
        ::close(_fd);
    }

    void Arm(LocalDateTime deadline)
    {
        std::lock_guard lock(_mutex);
        _deadline = deadline;
        _late.reset();
        _changed.notify_all();
    }

    double WaitLateness()
    {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _late.has_value(); });
        return *_late;
    }

private:
    void Run()
    {
        std::unique_lock lock(_mutex);
        for (;;) {
            _changed.wait(lock, [this] { return _stopping || _deadline; });
            if (_stopping)
                return;
            const LocalDateTime deadline = *std::exchange(_deadline, std::nullopt);
            lock.unlock();
            const auto instant = Clock::ToInstant(deadline).time_since_epoch();
            const int64_t due = duration_cast<nanoseconds>(instant).count();
            itimerspec spec{};
            spec.it_value.tv_sec = duration_cast<seconds>(instant).count();
            spec.it_value.tv_nsec = duration_cast<nanoseconds>(instant % seconds(1)).count();
            ::timerfd_settime(_fd, TFD_TIMER_ABSTIME, &spec, nullptr);
            uint64_t expirations = 0;
            [[maybe_unused]] const auto read = ::read(_fd, &expirations, sizeof expirations);
            const double late = static_cast<double>(TicksNow() - due) / 1e6;
            lock.lock();
            _late = late;
            _changed.notify_all();
        }
    }

    int _fd;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::optional<LocalDateTime> _deadline;
    std::optional<double> _late;
    bool _stopping = false;
    std::thread _thread;
};

struct Figures {
    std::vector<double> handed, playing, bare;
    int loadedAhead = 0;          // rounds whose samples were in OpenAL before the deadline
    std::vector<double> readying; // from arming to the samples in OpenAL
    std::vector<double> added;    // started less the bare loop's lateness in the same round: what the path adds
    std::vector<double> woken;    // the timer service's thread back from its wait
    std::vector<double> path;     // from then to the sound started
    std::vector<double> faults;   // minor page faults on that path, when one thread took it all
};

std::string Percentiles(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
    char text[96];
    std::snprintf(text, sizeof text, "p50 %7.3f  p99 %7.3f  max %8.3f", at(0.5), at(0.99), ms.back());
    return text;
}

// lead: how far ahead of its time the alert is armed, enough for its sound to be readied on this machine (an
// alert readies its sound five seconds ahead).
Figures Measure(const fs::path& path, milliseconds lead, int rounds, TimerService& service, BareTimerfd& bare)
{
    Figures figures;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> jitterUs(0, 20'000);
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<int64_t> startedAt;
    SoundOutput::SetPlayer([&](const std::string& sound, int32_t volume) {
        const bool played = AudioUtils::PlayAudio(sound, volume);
        std::lock_guard lock(mutex);
        startedAt = TicksNow();
        changed.notify_all();
        return played;
    });
    for (int round = 0; round < rounds; ++round) {
        fs::last_write_time(path, fs::file_time_type::clock::now());
        Started = 0;
        Loaded = 0;
        PathFaults = -1;
        {
            std::lock_guard lock(mutex);
            startedAt.reset();
        }
        const LocalDateTime deadline = Clock::Now() + lead + microseconds(jitterUs(random));
        auto alert = std::make_shared<AlertItem>();
        alert->SetTimerService(service);
        alert->SetTitle("Bench");
        alert->SetIsEnabled(true);
        alert->SetAlertSound(path.string());
        alert->SetAlertVolume(50);
        alert->SetAlertTimes({deadline});
        bare.Arm(deadline);
        const int64_t armedAt = TicksNow();
        alert->SetupNextAlertTask();
        {
            std::unique_lock lock(mutex);
            if (!changed.wait_for(lock, seconds(30), [&] { return startedAt.has_value(); })) {
                std::fprintf(stderr, "%s never sounded\n", path.c_str());
                std::exit(1);
            }
            const int64_t due = duration_cast<nanoseconds>(Clock::ToInstant(deadline).time_since_epoch()).count();
            const auto ms = [&](int64_t at) { return static_cast<double>(at - due) / 1e6; };
            figures.playing.push_back(ms(*startedAt));
            figures.handed.push_back(ms(Started.load()));
            figures.loadedAhead += ms(Loaded.load()) < 0;
            figures.readying.push_back(ms(Loaded.load()) - ms(armedAt));
            figures.woken.push_back(ms(Woken.load()));
            figures.path.push_back(ms(Started.load()) - ms(Woken.load()));
            if (PathFaults.load() >= 0)
                figures.faults.push_back(static_cast<double>(PathFaults.load()));
        }
        figures.bare.push_back(bare.WaitLateness());
        figures.added.push_back(figures.handed.back() - figures.bare.back());
        alert->Dispose();
        AudioUtils::Shutdown();
    }
    SoundOutput::SetPlayer(nullptr);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const fs::path conf = Folder() / "alsoft.conf";
    std::ofstream(conf) << "[general]\nfrequency = " << Rate << "\n[wave]\nfile = /dev/null\n";
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    AudioUtils::RegisterDecoders();

    const fs::path midi = Folder() / "half-second.midi";
    std::ofstream(midi, std::ios::binary) << Support::HalfSecondMidi();
    const std::tuple<const char*, fs::path, milliseconds> sounds[] = {
        {"wav 1 s", BenchTones::Tone("one-second.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 2), milliseconds(300)},
        {"flac 30 s", BenchTones::Tone("thirty-seconds.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 30, 2),
         milliseconds(1000)},
        {"mp3 1 s", BenchTones::Tone("one-second.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 2),
         milliseconds(300)},
        {"ogg 1 s", BenchTones::Tone("one-second.oga", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 2), milliseconds(300)},
        {"midi 0.5 s", midi, milliseconds(300)},
    };

    TimerService service;
    BareTimerfd bare;
    // As the program's composition root sets it up.
    SoundOutput::SetPreparer(&AudioUtils::PrepareAudio);
    std::printf("deadline to sound, ms, %d rounds each (stereo 44.1 kHz; device closed between rounds)\n", rounds);
    for (const auto& [name, path, lead] : sounds) {
        if (argc > 2 && std::string_view(name).find(argv[2]) == std::string_view::npos)
            continue;
        const Figures figures = Measure(path, lead, rounds, service, bare);
        std::printf("%-10s to OpenAL play %s | PlayAudio returned %s\n%-10s bare timerfd  %s | "
                    "added   %s\n%-10s timer woken   %s | woken to play %s\n"
                    "%-10s samples in OpenAL before the deadline in %d of %d rounds; arming to them %s\n",
                    name, Percentiles(figures.handed).c_str(), Percentiles(figures.playing).c_str(), "",
                    Percentiles(figures.bare).c_str(), Percentiles(figures.added).c_str(), "",
                    Percentiles(figures.woken).c_str(), Percentiles(figures.path).c_str(), "", figures.loadedAhead,
                    rounds, Percentiles(figures.readying).c_str());
        if (figures.faults.empty())
            std::printf("%-10s the sound was started on another thread than the one the deadline woke\n", "");
        else
            std::printf("%-10s minor page faults from woken to play (%zu rounds) %s\n", "", figures.faults.size(),
                        Percentiles(figures.faults).c_str());
        std::fflush(stdout);
    }
    service.Stop();
    SoundOutput::SetPreparer(nullptr);
    AudioUtils::Shutdown();
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
}
