// SPDX-License-Identifier: MIT
#include "Clock.h"
#include "FakeClock.h"
#include "TestSupport.h"
#include "TimerService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <memory>

#include <poll.h>

using namespace Chimora;
using namespace std::chrono;
using Support::At;

namespace {

system_clock::time_point Utc(int year, unsigned month, unsigned day, int hour, int minute, int second = 0)
{
    return sys_days{std::chrono::year{year} / month / day} + hours(hour) + minutes(minute) + seconds(second);
}

// The last moment before local time `at` on its day: what the clock reads through a repeated hour.
LocalDateTime JustBefore(LocalDateTime at)
{
    return at - Ticks(1);
}

struct ClockChangeCase {
    const char* name;
    const char* zone;
    LocalDateTime local;                 // a time of the change's day on the wall clock
    system_clock::time_point instant;    // the instant it means
    system_clock::time_point secondPass; // an instant of the repeated time's second pass (autumn only)
    LocalDateTime readInSecondPass;      // what the clock reads then
};

class ClockChanges : public testing::TestWithParam<ClockChangeCase> {
protected:
    void SetUp() override { _environment.Set("TZ", GetParam().zone); }

private:
    Support::ScopedEnvironment _environment;
};

TEST_P(ClockChanges, ARepeatedTimeMeansItsFirstOccurrence)
{
    const auto& c = GetParam();
    EXPECT_EQ(Clock::ToInstant(c.local), c.instant);
    // Through the second pass the clock reads as the end of the first, so nothing of that hour is ahead again.
    if (c.secondPass != system_clock::time_point{}) {
        EXPECT_EQ(Clock::ToScheduleTime(c.secondPass), c.readInSecondPass);
        EXPECT_EQ(Clock::ToLocal(c.secondPass), c.local);
        EXPECT_EQ(Clock::ToScheduleTime(c.instant), c.local); // the first pass reads as the wall clock
    }
    // Either side of the change, away from it, the clock reads as the wall clock.
    for (const auto offset : {-hours(6), hours(6)})
        EXPECT_EQ(Clock::ToScheduleTime(c.instant + offset), Clock::ToLocal(c.instant + offset));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClockChanges,
    testing::Values(
        // Autumn: the clock goes back and shows an hour (Lord Howe: half an hour) twice.
        ClockChangeCase{"berlin_autumn", "Europe/Berlin", At(2025, 10, 26, 2, 30), Utc(2025, 10, 26, 0, 30),
                        Utc(2025, 10, 26, 1, 30), JustBefore(At(2025, 10, 26, 3))},
        ClockChangeCase{"new_york_autumn", "America/New_York", At(2025, 11, 2, 1, 30), Utc(2025, 11, 2, 5, 30),
                        Utc(2025, 11, 2, 6, 30), JustBefore(At(2025, 11, 2, 2))},
        ClockChangeCase{"lord_howe_autumn", "Australia/Lord_Howe", At(2025, 4, 6, 1, 45), Utc(2025, 4, 5, 14, 45),
                        Utc(2025, 4, 5, 15, 15), JustBefore(At(2025, 4, 6, 2))},
        ClockChangeCase{"berlin_autumn_last_second", "Europe/Berlin", At(2025, 10, 26, 2, 59, 59),
                        Utc(2025, 10, 26, 0, 59, 59), Utc(2025, 10, 26, 1, 59, 59), JustBefore(At(2025, 10, 26, 3))},
        ClockChangeCase{
            "berlin_after_the_repeat", "Europe/Berlin", At(2025, 10, 26, 3), Utc(2025, 10, 26, 2, 0), {}, {}},
        // Spring: a skipped time keeps its reading, the instant after the skip.
        ClockChangeCase{"berlin_spring", "Europe/Berlin", At(2025, 3, 30, 2, 30), Utc(2025, 3, 30, 1, 30), {}, {}},
        ClockChangeCase{"new_york_spring", "America/New_York", At(2025, 3, 9, 2, 30), Utc(2025, 3, 9, 7, 30), {}, {}},
        ClockChangeCase{
            "lord_howe_spring", "Australia/Lord_Howe", At(2025, 10, 5, 2, 15), Utc(2025, 10, 4, 15, 45), {}, {}}),
    [](const auto& info) { return info.param.name; });

// The system clock set by hand ends the timerfd's wait with ECANCELED: reported once, and the waits stay.
TEST(TimerServiceClockSteps, ASystemClockSetIsReportedOnce)
{
    auto calls = TimerService::SystemCalls::Real();
    const auto cancelled = std::make_shared<std::atomic<bool>>(false);
    calls.Poll = [real = calls.Poll, cancelled](pollfd* fds, unsigned long count, int timeoutMs) {
        if (count == 2 && !cancelled->exchange(true)) {
            fds[0].revents = 0;
            fds[1].revents = POLLIN;
            return 1;
        }
        return real(fds, count, timeoutMs);
    };
    calls.Read = [real = calls.Read, first = std::make_shared<std::atomic<bool>>(true)](int fd, void* buffer,
                                                                                        unsigned long size) {
        if (!first->exchange(false))
            return real(fd, buffer, size);
        errno = ECANCELED;
        return -1L;
    };
    TimerService service(1, calls);
    std::atomic<int> steps{0}, ran{0};
    service.SubscribeClockStepped([&] { ++steps; });
    service.Schedule(Clock::Now() + hours(1), [&] { ++ran; });
    EXPECT_TRUE(Support::WaitUntil([&] { return steps == 1; }));
    // Waits on the real clock that end one after another are no step.
    for (int i = 1; i <= 3; ++i)
        service.Schedule(Clock::Now() + milliseconds(20 * i), [&] { ++ran; });
    EXPECT_TRUE(Support::WaitUntil([&] { return ran == 3; }));
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(service.PendingCount(), 1u);
}

// A test's clock stepped past a wait: the wait runs, and the step is reported after it was released; a clock
// merely set on is no step.
TEST(TimerServiceClockSteps, ATestClockStepIsReportedAndItsDueWaitsRun)
{
    Support::FakeClock clock(At(2025, 6, 3, 12));
    TimerService service(1);
    std::atomic<int> steps{0}, ran{0};
    service.SubscribeClockStepped([&] { ++steps; });
    service.Schedule(At(2025, 6, 3, 12, 0, 10), [&] { ++ran; });
    service.Schedule(At(2025, 6, 3, 13), [&] { ++ran; });
    clock.Set(At(2025, 6, 3, 12, 0, 5));
    clock.Step(At(2025, 6, 3, 12, 30));
    EXPECT_TRUE(Support::WaitUntil([&] { return steps == 1 && ran == 1; }));
    clock.Set(At(2025, 6, 3, 13));
    EXPECT_TRUE(Support::WaitUntil([&] { return ran == 2; }));
    EXPECT_EQ(steps, 1);
}

} // namespace
