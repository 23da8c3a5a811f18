// SPDX-License-Identifier: MIT
// Start-up and the minute tick of a large list: alerts.json to loaded, scheduled and armed, and one tick.
#include "AlertScheduler.h"
#include "AppUtils.h"
#include "TimerService.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>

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

// 15-minute alerts whose windows start at every minute of the day and last 1 to 12 hours, on mixed days, half
// of them with a reminder: each minute some start and some end, as in a real list spread over the day.
void WriteLargeDatabase()
{
    UseTemporaryHome();
    std::mt19937 random(42);
    AlertJson::AlertList alerts;
    for (int i = 0; i < AlertCount; ++i) {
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

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

void LoadScheduleArm(benchmark::State& state)
{
    WriteLargeDatabase();
    TimerService service;
    size_t armed = 0;
    double readMs = 0, loadMs = 0, armMs = 0;
    const auto since = [](auto start) { return duration<double, std::milli>(steady_clock::now() - start).count(); };
    for (auto _ : state) {
        // Where the time goes: reading the file alone, then loading with the times computed, then arming.
        state.PauseTiming();
        auto start = steady_clock::now();
        benchmark::DoNotOptimize(AppUtils::ReadDb());
        readMs += since(start);
        state.ResumeTiming();
        AlertScheduler scheduler(service);
        start = steady_clock::now();
        scheduler.Load();
        loadMs += since(start);
        start = steady_clock::now();
        scheduler.SetupAlertTasks();
        scheduler.InitLiveUpdatingTimer();
        armMs += since(start);
        state.PauseTiming();
        armed = service.PendingCount();
        state.counters["rss_KiB"] = static_cast<double>(ResidentKiB());
        scheduler.Stop();
        state.ResumeTiming();
    }
    state.counters["waits"] = static_cast<double>(armed);
    const auto n = static_cast<double>(state.iterations());
    state.counters["read_ms"] = readMs / n;
    state.counters["load_ms"] = loadMs / n;
    state.counters["arm_ms"] = armMs / n;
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

BENCHMARK(LoadScheduleArm)->Unit(benchmark::kMillisecond);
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
