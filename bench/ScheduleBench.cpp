// SPDX-License-Identifier: MIT
// The day's times for a large list: what start-up and the daily refresh cost.
#include "Clock.h"
#include "DateTimeUtils.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Chimora;
using namespace std::chrono;

namespace {

// Count identical alerts, enabled on all seven days, sounding every interval seconds from 08:00 to
// 17:00 with a reminder 300 seconds before each.
std::vector<std::shared_ptr<AlertItem>> MakeAlerts(int count, int32_t interval)
{
    std::vector<std::shared_ptr<AlertItem>> alerts;
    for (int i = 0; i < count; ++i) {
        auto alert = std::make_shared<AlertItem>();
        alert->SetIsEnabled(true);
        alert->SetStartTime(hours(8));
        alert->SetEndTime(hours(17));
        alert->SetAlertInterval(interval);
        alert->SetReminderOffset(-300);
        for (int day = 0; day < 7; ++day)
            alert->GetDay(day).SetIsEnabled(true);
        alerts.push_back(std::move(alert));
    }
    return alerts;
}

void GenerateAll(benchmark::State& state)
{
    // A fixed local time of 07:00, before every window opens, so each iteration sees the same
    // clock.
    const auto now = LocalDateTime{local_days{2025y / June / 3} + hours(7)};
    Clock::SetSource([now] { return now; });
    // range(0) is the interval in seconds: 900 or 10 as registered below.
    const auto alerts = MakeAlerts(10'000, static_cast<int32_t>(state.range(0)));
    size_t times = 0;
    for (auto _ : state) {
        // Reset each iteration, so the counter reports the times of one pass over the list.
        times = 0;
        for (const auto& alert : alerts) {
            DateTimeUtils::GenerateAlertTimes(*alert);
            DateTimeUtils::GenerateReminderTimes(*alert);
            times += alert->AlertTimes().size();
        }
    }
    state.counters["alert_times"] = static_cast<double>(times);
    state.counters["alerts_per_s"] =
        benchmark::Counter(10'000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Restores the real clock for whatever runs next.
    Clock::SetSource(nullptr);
}

} // namespace

BENCHMARK(GenerateAll)->Arg(900)->Arg(10)->ArgName("interval_s")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
