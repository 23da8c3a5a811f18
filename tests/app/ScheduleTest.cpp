// SPDX-License-Identifier: MIT
#include "DateTimeUtils.h"
#include "FakeClock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace Chimora;
using namespace std::chrono;
using Support::At;

namespace {

// 3 June 2025 is a Tuesday.
constexpr int Tuesday = 2, Wednesday = 3;

// Builds an enabled alert named "Stretch" whose window runs from start to end, both offsets from
// midnight, with interval and reminderOffset in seconds. It turns on only the listed weekday
// indexes, where 0 is Sunday, and by default only Tuesday, so a test that wants other days must
// switch Tuesday off itself.
std::shared_ptr<AlertItem> MakeAlert(Ticks start, Ticks end, int32_t interval,
                                     std::initializer_list<int> days = {Tuesday}, int32_t reminderOffset = 0)
{
    auto alert = std::make_shared<AlertItem>();
    alert->SetTitle("Stretch");
    alert->SetIsEnabled(true);
    alert->SetStartTime(start);
    alert->SetEndTime(end);
    alert->SetAlertInterval(interval);
    alert->SetReminderOffset(reminderOffset);
    for (int day : days)
        alert->GetDay(day).SetIsEnabled(true);
    return alert;
}

// Lists first, first + step, ... up to and including last when a step lands on it exactly; step
// must be positive or the loop never ends. For example, 08:00 to 17:00 by 15 minutes gives 9 × 4 +
// 1 = 37 times.
std::vector<LocalDateTime> Every(LocalDateTime first, LocalDateTime last, Ticks step)
{
    std::vector<LocalDateTime> times;
    for (auto t = first; t <= last; t += step)
        times.push_back(t);
    return times;
}

// Rebuilds both lists from the fake clock's current reading, so a test that moves the clock or
// changes the offset must call this again before checking the lists.
void Generate(AlertItem& alert)
{
    DateTimeUtils::GenerateAlertTimes(alert);
    DateTimeUtils::GenerateReminderTimes(alert);
}

// At 12:07 the list still starts at 08:00: today's whole window is listed, not only the times
// still ahead.
TEST(Schedule, WorkdayWindowEveryQuarterHour)
{
    Support::FakeClock clock(At(2025, 6, 3, 12, 7));
    auto alert = MakeAlert(hours(8), hours(17), 900, {Tuesday}, -300);
    Generate(*alert);
    EXPECT_EQ(alert->AlertTimes(), Every(At(2025, 6, 3, 8), At(2025, 6, 3, 17), minutes(15)));
    EXPECT_EQ(alert->AlertTimes().size(), 37u);
    // An offset of -300 puts each reminder 5 minutes before its alert: 37 reminders from 07:55 to
    // 16:55.
    EXPECT_EQ(alert->ReminderTimes(), Every(At(2025, 6, 3, 7, 55), At(2025, 6, 3, 16, 55), minutes(15)));

    alert->SetReminderOffset(300);
    Generate(*alert);
    // An offset of +300 gives 08:05 to 16:50, which is 36 reminders: the 17:05 reminder of the
    // last alert lies past the window's end and is left out.
    EXPECT_EQ(alert->ReminderTimes(), Every(At(2025, 6, 3, 8, 5), At(2025, 6, 3, 16, 50), minutes(15)));
}

TEST(Schedule, NextTimesAroundTheBoundaries)
{
    Support::FakeClock clock(At(2025, 6, 3, 12, 7));
    auto alert = MakeAlert(hours(8), hours(17), 900, {Tuesday}, -300);
    Generate(*alert);
    // Each case is the clock reading, then the expected next alert and next reminder. At 12:07
    // these are 12:15 and 12:10, since 12:15 - 5 min = 12:10. At 16:56 the last reminder, 16:55,
    // has passed, so there is none even though the 17:00 alert is still ahead.
    const std::tuple<LocalDateTime, std::optional<LocalDateTime>, std::optional<LocalDateTime>> cases[] = {
        {At(2025, 6, 3, 12, 7), At(2025, 6, 3, 12, 15), At(2025, 6, 3, 12, 10)},
        {At(2025, 6, 3, 8, 0), At(2025, 6, 3, 8, 15), At(2025, 6, 3, 8, 10)}, // a time equal to now is not next
        {At(2025, 6, 3, 16, 56), At(2025, 6, 3, 17, 0), std::nullopt},
        {At(2025, 6, 3, 17, 0, 30), std::nullopt, std::nullopt},
    };
    for (const auto& [now, alertTime, reminderTime] : cases) {
        clock.Set(now);
        EXPECT_EQ(DateTimeUtils::NextAlertTime(*alert), alertTime);
        EXPECT_EQ(DateTimeUtils::NextReminderTime(*alert), reminderTime);
    }
    // With the alert switched off there is no next time, even though its list was generated while
    // it was on.
    alert->SetIsEnabled(false);
    clock.Set(At(2025, 6, 3, 12, 7));
    EXPECT_EQ(DateTimeUtils::NextAlertTime(*alert), std::nullopt);
}

// One row of the window table: start and end are offsets from midnight, interval is in seconds,
// days are the weekday indexes switched on, and now is where the fake clock stands when the list
// is built.
struct WindowCase {
    const char* name;
    Ticks start, end;
    int32_t interval;
    std::vector<int> days;
    LocalDateTime now;
    std::vector<LocalDateTime> expected;
};

class ScheduleWindows : public testing::TestWithParam<WindowCase> {};

TEST_P(ScheduleWindows, GeneratesTheWallClockTimes)
{
    const auto& c = GetParam();
    Support::FakeClock clock(c.now);
    auto alert = MakeAlert(c.start, c.end, c.interval);
    // Clears the default Tuesday from MakeAlert, so that day_not_selected ends up with Wednesday
    // alone.
    alert->GetDay(Tuesday).SetIsEnabled(false);
    for (int day : c.days)
        alert->GetDay(day).SetIsEnabled(true);
    DateTimeUtils::GenerateAlertTimes(*alert);
    EXPECT_EQ(alert->AlertTimes(), c.expected);
}

// Each name below becomes the test's name. past_the_end_stops gives 08:00, 08:25 and 08:50 because
// the next step, 09:15, is past 09:00. A start equal to the end makes a 24-hour window, which
// lists 25 hourly times from 09:00 to the next 09:00.
INSTANTIATE_TEST_SUITE_P(
    Table, ScheduleWindows,
    testing::Values(WindowCase{"past_the_end_stops",
                               hours(8),
                               hours(9),
                               1500,
                               {Tuesday},
                               At(2025, 6, 3, 7),
                               {At(2025, 6, 3, 8), At(2025, 6, 3, 8, 25), At(2025, 6, 3, 8, 50)}},
                    WindowCase{"across_midnight",
                               hours(22),
                               hours(2),
                               3600,
                               {Tuesday},
                               At(2025, 6, 3, 12),
                               Every(At(2025, 6, 3, 22), At(2025, 6, 4, 2), hours(1))},
                    WindowCase{"whole_day_window",
                               hours(9),
                               hours(9),
                               3600,
                               {Tuesday},
                               At(2025, 6, 3, 12),
                               Every(At(2025, 6, 3, 9), At(2025, 6, 4, 9), hours(1))},
                    WindowCase{"day_not_selected", hours(8), hours(17), 900, {Wednesday}, At(2025, 6, 3, 12), {}},
                    // An end that holds whole days lies before the start on the clock: the start alone.
                    WindowCase{"end_holding_whole_days",
                               hours(17) + minutes(45),
                               days(1) + hours(9),
                               900,
                               {Tuesday},
                               At(2025, 6, 3, 12),
                               {At(2025, 6, 3, 17, 45)}},
                    // After midnight, the rest of last night's window comes first.
                    WindowCase{"rest_of_last_night",
                               hours(22),
                               hours(2),
                               3600,
                               {Tuesday, Wednesday},
                               At(2025, 6, 4, 0, 30),
                               {At(2025, 6, 4, 1), At(2025, 6, 4, 2), At(2025, 6, 4, 22), At(2025, 6, 4, 23),
                                At(2025, 6, 5, 0), At(2025, 6, 5, 1), At(2025, 6, 5, 2)}},
                    WindowCase{"last_night_only",
                               hours(22),
                               hours(2),
                               3600,
                               {Tuesday},
                               At(2025, 6, 4, 1),
                               {At(2025, 6, 4, 1), At(2025, 6, 4, 2)}},
                    WindowCase{"last_night_over", hours(22), hours(2), 3600, {Tuesday}, At(2025, 6, 4, 2, 0, 1), {}},
                    // Where yesterday's whole-day window meets today's, the shared time is listed once.
                    WindowCase{"whole_day_windows_meet",
                               hours(9),
                               hours(9),
                               3 * 3600,
                               {Tuesday, Wednesday},
                               At(2025, 6, 4, 5),
                               Every(At(2025, 6, 4, 6), At(2025, 6, 5, 9), hours(3))},
                    // A negative time, from a hand-edited file, reads as the card shows it: -10:59:59 as 10:59:59.
                    WindowCase{"negative_start_reads_as_shown",
                               -(hours(10) + minutes(59) + seconds(59)),
                               hours(11) + seconds(1),
                               3600,
                               {Tuesday},
                               At(2025, 6, 3, 7),
                               {At(2025, 6, 3, 10, 59, 59)}},
                    WindowCase{"negative_end_reads_as_shown",
                               hours(22),
                               -hours(2),
                               3600,
                               {Tuesday},
                               At(2025, 6, 3, 12),
                               Every(At(2025, 6, 3, 22), At(2025, 6, 4, 2), hours(1))}),
    [](const auto& info) { return info.param.name; });

// A switched-off alert gets neither list, not even today's window.
TEST(Schedule, SwitchedOffAlertHasNoTimes)
{
    Support::FakeClock clock(At(2025, 6, 3, 12));
    auto alert = MakeAlert(hours(8), hours(17), 900, {Tuesday}, -300);
    alert->SetIsEnabled(false);
    Generate(*alert);
    EXPECT_TRUE(alert->AlertTimes().empty());
    EXPECT_TRUE(alert->ReminderTimes().empty());
}

TEST(Schedule, RemindersOfLastNightFollowThatWindow)
{
    Support::FakeClock clock(At(2025, 6, 4, 0, 30));
    auto alert = MakeAlert(hours(22), hours(2), 3600, {Tuesday}, 1800);
    Generate(*alert);
    // 01:30 lies before last night's end; 02:30 does not.
    EXPECT_EQ(alert->ReminderTimes(), std::vector<LocalDateTime>{At(2025, 6, 4, 1, 30)});
}

TEST(Schedule, RemindersOfLastNightIncludeThoseOfAlertsThatHaveSounded)
{
    // Wednesday 01:32: the 01:20 alert has sounded, its reminder at 01:35 has not.
    Support::FakeClock clock(At(2025, 6, 4, 1, 32));
    auto alert = MakeAlert(hours(22), hours(2), 600, {Tuesday}, 900);
    Generate(*alert);
    // Last night's alerts from 01:32 on are 01:40, 01:50 and 02:00. The reminders of the 01:20 and
    // 01:30 alerts, at 01:35 and 01:45, are kept. The 02:05 reminder of the 01:50 alert lies past
    // the 02:00 end and is dropped.
    EXPECT_EQ(alert->ReminderTimes(),
              (std::vector<LocalDateTime>{At(2025, 6, 4, 1, 35), At(2025, 6, 4, 1, 45), At(2025, 6, 4, 1, 55)}));
    EXPECT_EQ(DateTimeUtils::NextReminderTime(*alert), At(2025, 6, 4, 1, 35));
}

TEST(Schedule, NonPositiveIntervalGivesTheStartAloneAndLogsOnce)
{
    Support::FakeClock clock(At(2025, 6, 3, 7));
    Support::CapturedLog log;
    auto alert = MakeAlert(hours(8), hours(17), 0);
    Generate(*alert);
    EXPECT_EQ(alert->AlertTimes(), std::vector<LocalDateTime>{At(2025, 6, 3, 8)});
    // Generate builds both lists, yet the bad interval is logged only once. The title in the
    // message is the "Stretch" that MakeAlert sets.
    EXPECT_EQ(log.CountContaining("ERR Alert Stretch has a repeat interval of 0 seconds"), 1u);
}

TEST(Schedule, InsideTheWindow)
{
    Support::FakeClock clock(At(2025, 6, 3, 8));
    auto day = MakeAlert(hours(8), hours(17), 900);
    auto night = MakeAlert(hours(22), hours(2), 3600, {Tuesday});
    // Both ends of the window count as inside: 08:00 and 17:00 are in, 17:00:01 is out. Tuesday
    // 01:00 is out because the window containing it would have begun on Monday night, which is not
    // selected.
    const std::tuple<LocalDateTime, bool, bool> cases[] = {
        {At(2025, 6, 3, 7, 59, 59), false, false}, {At(2025, 6, 3, 8), true, false},
        {At(2025, 6, 3, 17), true, false},         {At(2025, 6, 3, 17, 0, 1), false, false},
        {At(2025, 6, 3, 23), false, true},         {At(2025, 6, 4, 1), false, true},  // last night's window
        {At(2025, 6, 4, 2, 0, 1), false, false},   {At(2025, 6, 3, 1), false, false}, // Monday night not selected
    };
    for (const auto& [now, inDay, inNight] : cases) {
        clock.Set(now);
        EXPECT_EQ(DateTimeUtils::IsAlertBetweenStartEndTime(*day), inDay);
        EXPECT_EQ(DateTimeUtils::IsAlertBetweenStartEndTime(*night), inNight);
    }
    day->SetIsEnabled(false);
    clock.Set(At(2025, 6, 3, 12));
    // The window check does not look at whether the alert is switched on; IsAlertRunning does, so
    // the two differ here.
    EXPECT_TRUE(DateTimeUtils::IsAlertBetweenStartEndTime(*day));
    EXPECT_FALSE(day->IsAlertRunning());
}

TEST(Schedule, MinuteHelpers)
{
    Support::FakeClock clock(At(2025, 6, 3, 9, 30));
    EXPECT_TRUE(DateTimeUtils::IsNow(hours(9) + minutes(30)));
    clock.Set(At(2025, 6, 3, 9, 30, 59));
    // IsNow compares only to the minute: 09:30:45 matches a clock at 09:30:59, while 09:30 no
    // longer matches at 09:31.
    EXPECT_TRUE(DateTimeUtils::IsNow(hours(9) + minutes(30) + seconds(45)));
    clock.Set(At(2025, 6, 3, 9, 31));
    EXPECT_FALSE(DateTimeUtils::IsNow(hours(9) + minutes(30)));
    EXPECT_TRUE(DateTimeUtils::IsNow(-(hours(9) + minutes(31) + seconds(59)))); // read as shown: 9:31

    const auto now = At(2025, 6, 3, 10, 15, 42) + milliseconds(300);
    clock.Set(now);
    // From 10:15:42.300 to 10:16:00 is 17.7 s. The second call gets the same 17 700 ms while the
    // clock stays at that reading.
    EXPECT_EQ(DateTimeUtils::ToNextMinute(now), milliseconds(17700));
    EXPECT_EQ(DateTimeUtils::ToNextMinute(At(2025, 6, 3, 10, 15)), milliseconds(17700)); // start of the minute after
}

// The days the clocks change, in a zone that changes them: the list holds the times the wall clock shows.
class ClockChangeDays : public testing::Test {
protected:
    // Each test runs in Berlin's zone, so local times pass through its spring and autumn changes.
    void SetUp() override { _environment.Set("TZ", "Europe/Berlin"); }

private:
    Support::ScopedEnvironment _environment;
};

TEST_F(ClockChangeDays, ListsTheTimesTheClockShows)
{
    constexpr int Sunday = 0;
    // 30 March 2025: 02:00 becomes 03:00. 26 October 2025: 03:00 becomes 02:00 again.
    Support::FakeClock clock(At(2025, 3, 30, 0, 30));
    auto day = MakeAlert(hours(8), hours(17), 900, {Sunday});
    auto night = MakeAlert(hours(1), hours(4), 1800, {Sunday});
    DateTimeUtils::GenerateAlertTimes(*day);
    DateTimeUtils::GenerateAlertTimes(*night);
    EXPECT_EQ(day->AlertTimes(), Every(At(2025, 3, 30, 8), At(2025, 3, 30, 17), minutes(15)));
    // The night window from 01:00 to 04:00 every 30 minutes loses 02:00 and 02:30, which the clock
    // skips, so five times remain. The day window is untouched, with all 37 times.
    EXPECT_EQ(night->AlertTimes(),
              (std::vector<LocalDateTime>{At(2025, 3, 30, 1), At(2025, 3, 30, 1, 30), At(2025, 3, 30, 3),
                                          At(2025, 3, 30, 3, 30), At(2025, 3, 30, 4)}));

    clock.Set(At(2025, 10, 26, 0, 30));
    DateTimeUtils::GenerateAlertTimes(*day);
    DateTimeUtils::GenerateAlertTimes(*night);
    EXPECT_EQ(day->AlertTimes(), Every(At(2025, 10, 26, 8), At(2025, 10, 26, 17), minutes(15)));
    // In autumn 02:00 and 02:30 are shown twice, yet each is listed once, which gives the seven
    // half-hours from 01:00 to 04:00.
    EXPECT_EQ(night->AlertTimes(), Every(At(2025, 10, 26, 1), At(2025, 10, 26, 4), minutes(30)));
}

TEST_F(ClockChangeDays, LeavesOutSkippedTimesWhateverDayTheirWindowBegan)
{
    constexpr int Friday = 5, Saturday = 6, Sunday = 0;
    // A Friday window every two days reaches past its end to Sunday 30 March 02:30, which the clock skips.
    Support::FakeClock clock(At(2025, 3, 28, 1));
    auto everyOtherDay = MakeAlert(hours(2) + minutes(30), hours(2) + minutes(45), 172'800, {Friday});
    DateTimeUtils::GenerateAlertTimes(*everyOtherDay);
    // 172 800 s is two days, so the step after Friday 02:30 lands on Sunday 02:30. The clock skips
    // that time, so it is left out.
    EXPECT_EQ(everyOtherDay->AlertTimes(), std::vector<LocalDateTime>{At(2025, 3, 28, 2, 30)});

    // Saturday night's window runs into the skipped hour, and so does a reminder before a Sunday alert.
    clock.Set(At(2025, 3, 30, 0, 30));
    auto saturdayNight = MakeAlert(hours(23), hours(3), 3600, {Saturday}, -900);
    Generate(*saturdayNight);
    // At Sunday 00:30 the 00:00 alert has passed and 02:00 is skipped, which leaves 01:00 and
    // 03:00. The reminder 15 minutes before 03:00 would be 02:45, which is skipped, so only 00:45
    // remains.
    EXPECT_EQ(saturdayNight->AlertTimes(), (std::vector<LocalDateTime>{At(2025, 3, 30, 1), At(2025, 3, 30, 3)}));
    EXPECT_EQ(saturdayNight->ReminderTimes(), (std::vector<LocalDateTime>{At(2025, 3, 30, 0, 45)}));
    auto sundayMorning = MakeAlert(hours(3), hours(4), 1800, {Sunday}, -900);
    Generate(*sundayMorning);
    // The alerts are 03:00, 03:30 and 04:00. The reminder for 03:00 would be 02:45, inside the
    // skipped hour, so the list starts at 03:15.
    EXPECT_EQ(sundayMorning->ReminderTimes(),
              (std::vector<LocalDateTime>{At(2025, 3, 30, 3, 15), At(2025, 3, 30, 3, 45)}));
}

} // namespace
