// SPDX-License-Identifier: MIT
#include "AlertItem.h"
#include "AlertScheduler.h"
#include "Clock.h"
#include "DateTimeUtils.h"
#include "FakeClock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace Chimora;
using namespace std::chrono;
using Support::At;

namespace {

system_clock::time_point Utc(int year, unsigned month, unsigned day, int hour, int minute = 0)
{
    return sys_days{std::chrono::year{year} / month / day} + hours(hour) + minutes(minute);
}

// Holds the system clock at an instant the test chooses, read as the program reads the real one.
class InstantClock {
public:
    explicit InstantClock(system_clock::time_point at) : _at(at)
    {
        Clock::SetSource([this] {
            std::lock_guard lock(_mutex);
            return Clock::ToScheduleTime(_at);
        });
    }
    ~InstantClock() { Clock::SetSource(nullptr); }
    InstantClock(const InstantClock&) = delete;
    InstantClock& operator=(const InstantClock&) = delete;

    void Set(system_clock::time_point at)
    {
        {
            std::lock_guard lock(_mutex);
            _at = at;
        }
        Clock::NotifyChanged();
    }

private:
    std::mutex _mutex;
    system_clock::time_point _at;
};

struct ChangeDay {
    const char* name;
    const char* zone;
    local_days day;
    system_clock::time_point change; // when the offset changes
    minutes repeated;                // how much the clock goes back then; zero when it goes forward
    LocalDateTime repeatEnd;         // the first time after the repeated ones
};

class ClockChangeNights : public testing::TestWithParam<ChangeDay> {
protected:
    void SetUp() override { _environment.Set("TZ", GetParam().zone); }

private:
    Support::ScopedEnvironment _environment;
};

// An alert every 10 minutes through the night of a clock change sounds each time the clock shows once, at its
// first showing, also when it is armed again while the clock shows a repeated time the second time.
TEST_P(ClockChangeNights, EachTimeSoundsOnceAtItsFirstShowing)
{
    const auto& c = GetParam();
    const auto first = Clock::ToInstant(LocalDateTime{c.day}), last = Clock::ToInstant(LocalDateTime{c.day} + hours(5));
    InstantClock clock(first);
    TimerService service(2);
    auto alert = std::make_shared<AlertItem>();
    alert->SetTimerService(service);
    alert->SetIsEnabled(true);
    alert->SetStartTime(Ticks::zero());
    alert->SetEndTime(hours(5));
    alert->SetAlertInterval(600);
    for (int day = 0; day < 7; ++day)
        alert->GetDay(day).SetIsEnabled(true);
    std::mutex mutex;
    std::vector<LocalDateTime> sounded;
    alert->AlertPlayed.Subscribe([&](AlertItem&, const std::string&) {
        std::lock_guard lock(mutex);
        sounded.push_back(Clock::Now());
    });
    const auto soundedCount = [&] {
        std::lock_guard lock(mutex);
        return sounded.size();
    };
    DateTimeUtils::GenerateAlertTimes(*alert);
    alert->SetupNextAlertTask();

    std::vector<LocalDateTime> expected;
    const auto times = alert->AlertTimes();
    const auto secondPassMiddle = c.change + c.repeated / 2;
    // From midnight, when the list is computed; its first time, at midnight itself, is not ahead.
    for (auto at = first + minutes(5); at <= last; at += minutes(5)) {
        clock.Set(at);
        const bool secondPass = at >= c.change && at < c.change + c.repeated;
        const auto shown = Clock::ToLocal(at);
        if (!secondPass && std::find(times.begin(), times.end(), shown) != times.end())
            expected.push_back(shown);
        // The clock moves on only once the sounded wait has armed the next: time here runs faster than a worker.
        ASSERT_TRUE(Support::WaitUntil([&] {
            return soundedCount() == expected.size() &&
                   (alert->IsAlertTaskArmed() || !DateTimeUtils::NextAlertTime(*alert));
        })) << duration_cast<minutes>(at.time_since_epoch()).count()
            << " " << soundedCount() << "/" << expected.size();
        if (at == secondPassMiddle && c.repeated > minutes(0)) {
            // Armed again (edited, switched off and on) while a repeated time shows the second time: the next
            // time is the first after the repeat.
            alert->CancelAlertTask();
            alert->SetupNextAlertTask();
            EXPECT_EQ(DateTimeUtils::NextAlertTime(*alert), c.repeatEnd);
        }
    }
    std::this_thread::sleep_for(milliseconds(50)); // time for a wrong extra sound to show
    alert->Dispose();
    service.Stop();
    std::lock_guard lock(mutex);
    EXPECT_EQ(sounded, expected);
    EXPECT_EQ(sounded.size(), times.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClockChangeNights,
    testing::Values(
        ChangeDay{"berlin_autumn", "Europe/Berlin", local_days{2025y / 10 / 26}, Utc(2025, 10, 26, 1), minutes(60),
                  At(2025, 10, 26, 3)},
        ChangeDay{"new_york_autumn", "America/New_York", local_days{2025y / 11 / 2}, Utc(2025, 11, 2, 6), minutes(60),
                  At(2025, 11, 2, 2)},
        ChangeDay{"lord_howe_autumn", "Australia/Lord_Howe", local_days{2025y / 4 / 6}, Utc(2025, 4, 5, 15),
                  minutes(30), At(2025, 4, 6, 2)},
        ChangeDay{"berlin_spring", "Europe/Berlin", local_days{2025y / 3 / 30}, Utc(2025, 3, 30, 1), minutes(0), {}},
        ChangeDay{"new_york_spring", "America/New_York", local_days{2025y / 3 / 9}, Utc(2025, 3, 9, 7), minutes(0), {}},
        ChangeDay{"lord_howe_spring",
                  "Australia/Lord_Howe",
                  local_days{2025y / 10 / 5},
                  Utc(2025, 10, 4, 15, 30),
                  minutes(0),
                  {}}),
    [](const auto& info) { return info.param.name; });

struct StepCase {
    const char* name;
    Ticks step;
    int soundsAtTheStep; // a step forward past a time sounds it, once, late
};

class ClockSteps : public testing::TestWithParam<StepCase> {};

// The clock set back an hour while an alert every 10 s waits for its next time: the wait and the minute tick are
// armed again from the new time, so the alert sounds 10 s later, not an hour later.
TEST_P(ClockSteps, WaitsAndTheTickFollowTheClock)
{
    const auto& c = GetParam();
    Support::TempHome home;
    Support::CapturedLog log;
    Support::FakeClock clock(At(2025, 6, 3, 12, 0, 5));
    TimerService service(2);
    std::atomic<int> sounds{0};
    {
        AlertScheduler scheduler(service);
        auto alert = std::make_shared<AlertItem>();
        alert->SetTitle("Blink");
        alert->SetIsEnabled(true);
        alert->SetStartTime(hours(8));
        alert->SetEndTime(hours(17));
        alert->SetAlertInterval(10);
        for (int day = 0; day < 7; ++day)
            alert->GetDay(day).SetIsEnabled(true);
        alert->AlertPlayed.Subscribe([&](AlertItem&, const std::string&) { ++sounds; });
        DateTimeUtils::GenerateAlertTimes(*alert);
        scheduler.Insert(0, alert);
        scheduler.Arm(*alert);
        scheduler.InitLiveUpdatingTimer();
        ASSERT_EQ(scheduler.NextTick(), At(2025, 6, 3, 12, 1));

        const auto stepped = At(2025, 6, 3, 12, 0, 5) + c.step;
        clock.Step(stepped);
        EXPECT_TRUE(Support::WaitUntil([&] {
            return log.Count("INF The clock was set; re-arming every alert") == 1 && sounds == c.soundsAtTheStep &&
                   scheduler.NextTick() == floor<minutes>(stepped) + minutes(1) && alert->IsAlertTaskArmed();
        }));
        EXPECT_EQ(DateTimeUtils::NextAlertTime(*alert), stepped + seconds(5));
        clock.Set(stepped + seconds(5));
        EXPECT_TRUE(Support::WaitUntil([&] { return sounds == c.soundsAtTheStep + 1; }));
        EXPECT_EQ(service.PendingCount(), 2u); // the alert's next wait and one tick
        scheduler.Stop();
    }
    service.Stop();
}

INSTANTIATE_TEST_SUITE_P(Table, ClockSteps,
                         testing::Values(StepCase{"back_an_hour", -hours(1), 0}, StepCase{"back_a_day", -days(1), 0},
                                         StepCase{"forward_an_hour", hours(1), 1}),
                         [](const auto& info) { return info.param.name; });

} // namespace
