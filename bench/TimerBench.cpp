// SPDX-License-Identifier: MIT
// Measures the alert timer service on the real clock:
//   accuracy: N deadlines spread over a window; how late each piece of work starts (p50, p99, max);
//   idle:     10,000 armed alerts left alone; CPU time and thread wake-ups over the window.
// Usage: timer_bench [seconds, default 60]
#include "AlertItem.h"
#include "Clock.h"
#include "DateTimeUtils.h"
#include "TimerService.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include <sys/resource.h>

using namespace Chimora;
using namespace std::chrono;

namespace {

// Sums voluntary context switches over every thread of the process, read from
// /proc/self/task/<tid>/status. Matching at position 0 skips the "nonvoluntary_ctxt_switches:"
// line, and substr(24) drops the 24-character key.
long VoluntarySwitches()
{
    long total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(24));
    }
    return total;
}

// User plus system CPU time of the whole process in seconds; the two microsecond fields are added
// before dividing by 1e6.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Accuracy(int windowSeconds)
{
    constexpr int Count = 1000;
    TimerService service;
    std::mutex mutex;
    std::vector<double> lateness;
    std::mt19937 random(42);
    // The fixed seed 42 makes every run draw the same offsets, in microseconds over [0, window].
    std::uniform_int_distribution<int64_t> spread(0, windowSeconds * 1'000'000LL);
    // Starting a second ahead leaves time to schedule all 1000 before the first falls due.
    const auto start = Clock::Now() + seconds(1);
    for (int i = 0; i < Count; ++i) {
        const LocalDateTime deadline = start + microseconds(spread(random));
        // The deadline is copied into each piece of work so it measures against its own time; the
        // vector is shared by reference under mutex.
        service.Schedule(deadline, [&, deadline] {
            const double late = duration<double, std::milli>(Clock::Now() - deadline).count();
            std::lock_guard lock(mutex);
            lateness.push_back(late);
        });
    }
    // The last deadline falls at most window+1 s from now, so sleeping window+2 s leaves a second
    // of slack; work that starts later is missing from the count.
    std::this_thread::sleep_for(seconds(windowSeconds + 2));
    std::lock_guard lock(mutex);
    std::sort(lateness.begin(), lateness.end());
    auto at = [&](double q) {
        // Nearest-rank quantile clamped to the last index: with 1000 results, q 0.99 reads index
        // 990 and q 0.5 reads index 500.
        return lateness[std::min(lateness.size() - 1, static_cast<size_t>(q * lateness.size()))];
    };
    std::printf("accuracy: %zu of %d fired over %d s; lateness ms: min %.3f p50 %.3f p99 %.3f max %.3f\n",
                lateness.size(), Count, windowSeconds, lateness.front(), at(0.5), at(0.99), lateness.back());
}

void Idle(int windowSeconds)
{
    constexpr int Count = 10'000;
    std::vector<std::shared_ptr<AlertItem>> alerts;
    const auto now = Clock::Now();
    // Time since local midnight, so the alert windows can be placed relative to now.
    const auto timeOfDay = now - floor<days>(now);
    for (int i = 0; i < Count; ++i) {
        auto alert = std::make_shared<AlertItem>();
        alert->SetIsEnabled(true);
        // Windows that open later than the measurement lasts: armed, never due.
        alert->SetStartTime(timeOfDay + minutes(10) + seconds(i % 600));
        alert->SetEndTime(timeOfDay + minutes(30));
        alert->SetAlertInterval(60);
        for (int day = 0; day < 7; ++day)
            alert->GetDay(day).SetIsEnabled(true);
        DateTimeUtils::GenerateAlertTimes(*alert);
        alert->SetupNextAlertTask();
        alerts.push_back(alert);
    }
    // Lets the arming settle before the baseline is read, so setup work is not counted.
    std::this_thread::sleep_for(milliseconds(200));
    const double cpu = CpuSeconds();
    const long switches = VoluntarySwitches();
    std::this_thread::sleep_for(seconds(windowSeconds));
    std::printf("idle: %d armed alerts (%zu waits) for %d s: CPU %.4f s, voluntary thread wake-ups %ld "
                "(the sleeping main thread counts 1)\n",
                Count, TimerService::Default().PendingCount(), windowSeconds, CpuSeconds() - cpu,
                VoluntarySwitches() - switches);
    // Disposes each alert and stops the default service so no wait outlives the benchmark.
    for (auto& alert : alerts)
        alert->Dispose();
    TimerService::Default().Stop();
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    Accuracy(seconds);
    Idle(seconds);
}
