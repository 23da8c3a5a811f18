// SPDX-License-Identifier: MIT
// Start-up and the minute tick of a large list: alerts.json to loaded, scheduled and armed, and one tick.
// With logging on, run it with the console output sent away: `scheduler_bench >/dev/null --benchmark_out=FILE`.
#include "AlertScheduler.h"
#include "AppUtils.h"
#include "FileUtils.h"
#include "LogConfiguration.h"
#include "TimerService.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <random>
#include <string_view>

#include <sys/resource.h>

using namespace Chimora;
using namespace std::chrono;

namespace {

constexpr int AlertCount = 10'000;

// A home of its own, so the benchmark never reads or writes the user's alerts.
void UseTemporaryHome()
{
    static bool done = false;
    if (done)
        return;
    char pattern[] = "/tmp/chimora-bench-XXXXXX";
    const std::filesystem::path home = mkdtemp(pattern);
    setenv("HOME", home.c_str(), 1);
    for (const auto* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        unsetenv(name);
    std::filesystem::create_directories(home / "Documents");
    static const std::filesystem::path made = home;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    done = true;
}

enum class Kind { Spread, Dense, DenseSounding };

// Spread: 15-minute alerts whose windows start at every minute of the day and last 1 to 12 hours, on mixed days,
// half of them with a reminder: each minute some start and some end, as in a real list spread over the day.
// Dense: every alert sounds each 10 seconds from 08:00 to 17:00 on every day, with a reminder 5 seconds before.
// DenseSounding: the same with a sound for each, so that every wait also has its sound readied ahead (no sound
// output is installed here: the cost measured is the timers').
void WriteLargeDatabase(Kind kind = Kind::Spread)
{
    UseTemporaryHome();
    std::mt19937 random(42);
    AlertJson::AlertList alerts;
    for (int i = 0; i < AlertCount && kind != Kind::Spread; ++i) {
        auto alert = std::make_shared<AlertItem>();
        alert->SetTitle("Dense " + std::to_string(i));
        if (kind == Kind::DenseSounding) {
            alert->SetAlertSound("/usr/share/sounds/alert.wav");
            alert->SetReminderSound("/usr/share/sounds/reminder.wav");
        }
        alert->SetStartTime(hours(8));
        alert->SetEndTime(hours(17));
        alert->SetAlertInterval(10);
        alert->SetReminderOffset(-5);
        alert->SetIsEnabled(true);
        for (int day = 0; day < 7; ++day)
            alert->GetDay(day).SetIsEnabled(true);
        alerts.push_back(std::move(alert));
    }
    for (int i = 0; i < AlertCount && kind == Kind::Spread; ++i) {
        auto alert = std::make_shared<AlertItem>();
        alert->SetId(AlertItem::NewId());
        alert->SetTitle("Alert " + std::to_string(i));
        const auto start = minutes(random() % 1440);
        alert->SetStartTime(start);
        alert->SetEndTime((start + hours(1 + random() % 12)) % days(1));
        alert->SetAlertInterval(900);
        alert->SetReminderOffset(i % 2 ? -300 : 0);
        alert->SetIsEnabled(i % 10 != 0);
        const unsigned dayMask = 1 + random() % 127;
        for (int day = 0; day < 7; ++day)
            alert->GetDay(day).SetIsEnabled(dayMask & (1u << day));
        alerts.push_back(std::move(alert));
    }
    AppUtils::WriteDb(alerts);
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// Bytes the allocator hands out now: what the loaded list holds, free of what the allocator keeps back.
double HeapMiB()
{
    return static_cast<double>(mallinfo2().uordblks) / (1 << 20);
}

// The first round in the process is the cold one (page faults, first allocations, time zone files); the
// counters average the warm rounds after it.
// Logging as the program ships it (information and up, to the console and a daily file), as the Development
// environment sets it (debug and up), or none at all.
enum class Logging { None, Shipped, Debug };

struct ScopedLogging {
    explicit ScopedLogging(Logging logging)
    {
        if (logging == Logging::None)
            return;
        std::string problem;
        Log::SetLogger(LogConfiguration::Build(CHIMORA_PACKAGING_DIR,
                                               logging == Logging::Debug ? "Development" : "Production",
                                               FileUtils::GetLogFolder(), problem));
    }
    ~ScopedLogging() { Log::SetLogger(nullptr); }
};

void LoadScheduleArm(benchmark::State& state)
{
    WriteLargeDatabase(static_cast<Kind>(state.range(0)));
    const ScopedLogging logging(static_cast<Logging>(state.range(1)));
    TimerService service;
    size_t armed = 0;
    double readMs = 0, loadMs = 0, armMs = 0, teardownMs = 0, heldMiB = 0, coldMs = -1;
    const double heapBefore = HeapMiB();
    // Built inside the timed region, destroyed outside it.
    std::optional<AlertScheduler> scheduler;
    const auto since = [](auto start) { return duration<double, std::milli>(steady_clock::now() - start).count(); };
    for (auto _ : state) {
        // Where the time goes: reading the file alone, then loading with the times computed, then arming.
        state.PauseTiming();
        auto start = steady_clock::now();
        benchmark::DoNotOptimize(AppUtils::ReadDb());
        readMs += since(start);
        state.ResumeTiming();
        scheduler.emplace(service);
        const long faultsBefore = MinorFaults();
        const auto begin = steady_clock::now();
        start = begin;
        scheduler->Load();
        loadMs += since(start);
        start = steady_clock::now();
        scheduler->SetupAlertTasks();
        scheduler->InitLiveUpdatingTimer();
        armMs += since(start);
        state.PauseTiming();
        if (coldMs < 0) {
            coldMs = since(begin);
            state.counters["cold_faults"] = static_cast<double>(MinorFaults() - faultsBefore);
        }
        heldMiB = HeapMiB() - heapBefore;
        armed = service.PendingCount();
        state.counters["rss_KiB"] = static_cast<double>(ResidentKiB());
        // The program pays the teardown once, at exit, never at start: it is measured on its own.
        start = steady_clock::now();
        scheduler->Stop();
        scheduler.reset();
        teardownMs += since(start);
        state.ResumeTiming();
    }
    state.counters["waits"] = static_cast<double>(armed);
    const auto n = static_cast<double>(state.iterations());
    state.counters["read_ms"] = readMs / n;
    state.counters["load_ms"] = loadMs / n;
    state.counters["arm_ms"] = armMs / n;
    state.counters["teardown_ms"] = teardownMs / n;
    state.counters["cold_ms"] = coldMs;
    state.counters["held_MiB"] = heldMiB;
}

void MinuteTick(benchmark::State& state)
{
    WriteLargeDatabase();
    TimerService service;
    AlertScheduler scheduler(service);
    scheduler.Load();
    scheduler.SetupAlertTasks();
    for (auto _ : state)
        scheduler.CheckIfStartOrEndTime();
}

} // namespace

BENCHMARK(LoadScheduleArm)
    ->Args({static_cast<int>(Kind::Spread), static_cast<int>(Logging::None)})
    ->Args({static_cast<int>(Kind::Dense), static_cast<int>(Logging::None)})
    ->Args({static_cast<int>(Kind::DenseSounding), static_cast<int>(Logging::None)})
    ->Args({static_cast<int>(Kind::Spread), static_cast<int>(Logging::Shipped)})
    ->Args({static_cast<int>(Kind::Spread), static_cast<int>(Logging::Debug)})
    ->ArgNames({"dense", "logging"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MinuteTick)->Unit(benchmark::kMicrosecond);

// `scheduler_bench --write-db FILE` only writes the large alerts.json to FILE, for the window measurement.
int main(int argc, char** argv)
{
    if (argc == 3 && std::string_view(argv[1]) == "--write-db") {
        WriteLargeDatabase();
        std::filesystem::copy_file(AppUtils::GetDatabaseFile(), argv[2],
                                   std::filesystem::copy_options::overwrite_existing);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
