// SPDX-License-Identifier: MIT
// The lists of times are held as runs; every read must give what the plain list of each time gives.
#include "TimeList.h"
#include "DateTimeUtils.h"
#include "FakeClock.h"
#include "TestSupport.h"
#include "WindowAhead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace Chimora;
using namespace std::chrono;
using Support::At;

namespace {

using Times = std::vector<LocalDateTime>;

// Takes its own copy, sorts it and drops repeats, giving the form every TimeList must read back
// as: ascending, each time once, so {b, a, b} becomes {a, b}.
Times SortedUnique(Times times)
{
    std::sort(times.begin(), times.end());
    // std::unique only removes adjacent repeats, which is why the sort above must come first.
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

// Every read of the list against the same reads of the vector.
void ExpectReadsLike(const TimeList& list, const Times& times, const std::string& name)
{
    // ASSERT returns from the helper on a size mismatch, so the indexed reads below never run past
    // the end of the shorter list.
    ASSERT_EQ(list.size(), times.size()) << name;
    EXPECT_EQ(list.empty(), times.empty()) << name;
    EXPECT_EQ(list.ToVector(), times) << name;
    EXPECT_TRUE(list == times) << name;
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_EQ(list[i], times[i]) << name << " [" << i << "]";
    // Probes sit one tick before, on and after each time, so every run edge is hit; the default
    // time is earlier than any time these tests use.
    Times probes;
    for (const auto t : times)
        probes.insert(probes.end(), {t - Ticks(1), t, t + Ticks(1)});
    probes.push_back(LocalDateTime{});
    for (const auto probe : probes) {
        // upper_bound finds the first time strictly after the probe, and its index is the count of
        // times at or before it: for {8:00, 8:10} and probe 8:00 the count is 1 and FirstAfter is
        // 8:10.
        const auto next = std::upper_bound(times.begin(), times.end(), probe);
        EXPECT_EQ(list.CountUpTo(probe), static_cast<size_t>(next - times.begin())) << name;
        EXPECT_EQ(list.FirstAfter(probe), next == times.end() ? std::nullopt : std::optional(*next)) << name;
    }
    // The bound includes size(), so From(size()) must read back as an empty list.
    for (size_t i = 0; i <= times.size(); ++i)
        EXPECT_EQ(list.From(i).ToVector(), Times(times.begin() + static_cast<ptrdiff_t>(i), times.end()))
            << name << " from " << i;
}

TEST(TimeList, ReadsLikeThePlainList)
{
    // Runs the same reads on each case as built, as given out of order, and as merged with every
    // case, itself included, under three shifts.
    const auto base = At(2025, 6, 3, 8);
    Times regular, holed, twoPhases, irregular;
    // The 40 steps give four shapes: one long even run, an even run broken by a gap, two runs of
    // one step offset by 7 minutes, and gaps that all differ.
    for (int i = 0; i < 40; ++i) {
        regular.push_back(base + seconds(10 * i));
        // An hour skipped in the middle, as summer time does.
        if (i < 10 || i >= 16)
            holed.push_back(base + minutes(10 * i));
        // Two interleaved sequences of the same step: they never form one run.
        twoPhases.push_back(base + minutes(15 * (i / 2)) + minutes(i % 2 ? 7 : 0));
        // Gaps of i*i seconds grow by 2 s each time (1, 3, 5, 7 s...), so no three times are
        // evenly spaced.
        irregular.push_back(base + seconds(i * i));
    }
    // The last case holds a 5-minute run of three times plus one time a minute after it, which
    // must stay outside that run.
    const struct {
        const char* name;
        Times times;
    } cases[] = {
        {"empty", {}},
        {"one time", {base}},
        {"two times", {base, base + hours(1)}},
        {"a regular run", regular},
        {"a run with a hole", holed},
        {"two phases", twoPhases},
        {"no two gaps alike", irregular},
        {"a run and a stray time", {base, base + minutes(5), base + minutes(10), base + minutes(11)}},
    };
    for (const auto& c : cases) {
        ExpectReadsLike(TimeList(c.times), c.times, c.name);
        // Given out of order and with repeats, the list is sorted and holds each time once.
        Times shuffled = c.times;
        std::reverse(shuffled.begin(), shuffled.end());
        // The reversed copy followed by the original holds every time exactly twice.
        shuffled.insert(shuffled.end(), c.times.begin(), c.times.end());
        ExpectReadsLike(TimeList(shuffled), c.times, std::string(c.name) + ", given twice in reverse");
        for (const auto& other : cases) {
            const auto name = std::string(c.name) + " merged with " + other.name;
            Times both = c.times;
            both.insert(both.end(), other.times.begin(), other.times.end());
            // Moved a day on, the other list follows this one; moved a few seconds, the two interleave.
            ExpectReadsLike(TimeList::Merge(c.times, other.times), SortedUnique(both), name);
            Times later = c.times;
            for (auto t : other.times)
                later.push_back(t + days(1));
            Times laterOther;
            for (auto t : other.times)
                laterOther.push_back(t + days(1));
            // The other case moved a whole day on lies after every time of this one, so the
            // expected list is this case followed by it.
            ExpectReadsLike(TimeList::Merge(c.times, laterOther), SortedUnique(later), name + " a day later");
            // A 3 s shift keeps the other case inside this one's span, so a 10 s run and its
            // shifted twin alternate; both hold this case's times and the shifted ones.
            Times shifted = c.times;
            Times shiftedOther;
            for (auto t : other.times) {
                shifted.push_back(t + seconds(3));
                shiftedOther.push_back(t + seconds(3));
            }
            // The arguments are passed in the opposite order to the first merge, so both orders of
            // Merge are checked.
            ExpectReadsLike(TimeList::Merge(shiftedOther, c.times), SortedUnique(shifted), name + " 3 s later");
        }
    }
}

// Appends one single time and several runs of (start, step, count), and checks where they fuse
// into a single run.
TEST(TimeList, AppendedRunsJoinWhereTheSpacingGoesOn)
{
    const auto base = At(2025, 6, 3, 8);
    TimeList list;
    list.Append(base);
    list.Append(base + seconds(10), seconds(10), 5);
    list.Append(base + seconds(60));
    list.Append(base + seconds(70), seconds(10), 3);
    // 0 s, then 10–50 s, then 60 s, then 70–90 s all keep the 10 s spacing, so they fuse into one
    // run of ten times.
    EXPECT_EQ(list.Runs().size(), 1u);
    list.Append(base + seconds(200), seconds(10), 3);
    // 200 s is 110 s after 90 s, not 10 s, so it starts a second run.
    EXPECT_EQ(list.Runs().size(), 2u);
    ExpectReadsLike(list,
                    Times{base, base + seconds(10), base + seconds(20), base + seconds(30), base + seconds(40),
                          base + seconds(50), base + seconds(60), base + seconds(70), base + seconds(80),
                          base + seconds(90), base + seconds(200), base + seconds(210), base + seconds(220)},
                    "appended");
}

// The schedule as a plain list of every time, computed one time at a time: what the runs must agree with.
namespace Plain {

// One alert window as local start and end times; the end may fall on the next day.
struct Window {
    LocalDateTime start;
    LocalDateTime end;
    bool OnItsDays(LocalDateTime t) const
    {
        // First test: t lies anywhere from the start day's midnight up to the midnight that ends
        // the end's day.
        if (t >= floor<days>(start) && t < floor<days>(end) + days(1))
            return true;
        const weekday day{floor<days>(t)};
        // Otherwise t still counts if its weekday matches the start's or the end's weekday.
        return day == weekday{floor<days>(start)} || day == weekday{floor<days>(end)};
    }
};

// Rebuilds a time of day from its hour, minute and second fields only, so a day held in the value
// is dropped: 1 day 7 h gives 07:00.
Ticks ClockPart(Ticks timeOfDay)
{
    const auto parts = DateTimeUtils::Split(timeOfDay);
    return hours(parts.hours) + minutes(parts.minutes) + seconds(parts.seconds);
}

Window WindowOn(const AlertItem& alert, local_days day)
{
    // The end moves to the next day only when the raw times, days included, have end <= start;
    // with start 8 h and end 1 day 7 h the end becomes 07:00 on the start's day, before the start,
    // so only the start is added.
    Window window{LocalDateTime{day} + ClockPart(alert.StartTime()), LocalDateTime{day} + ClockPart(alert.EndTime())};
    if (alert.EndTime() <= alert.StartTime())
        window.end += days(1);
    return window;
}

bool Selected(const AlertItem& alert, LocalDateTime t)
{
    // c_encoding numbers Sunday as 0, the same numbering AlertCase::days uses.
    return alert.GetDay(static_cast<int>(weekday{floor<days>(t)}.c_encoding())).IsEnabled();
}

bool Shown(LocalDateTime t)
{
    // A time is dropped only on a clock-change day, and then only when Clock::Exists rejects it,
    // such as a time inside the skipped hour.
    return !Clock::IsTransitionDay(t) || Clock::Exists(t);
}

void AddWindow(const AlertItem& alert, const Window& window, LocalDateTime from, Times& times)
{
    // Times before from are left out, which is how yesterday's window keeps only what is still to
    // come.
    const auto add = [&](LocalDateTime t) {
        if (t >= from && Shown(t))
            times.push_back(t);
    };
    add(window.start);
    const auto interval = seconds(alert.AlertInterval());
    // A zero or negative interval leaves just the start, as in the zero-interval case.
    if (interval <= Ticks::zero())
        return;
    for (LocalDateTime v = window.start; v < window.end;) {
        v += interval;
        // The walk stops at the first step past the end that lands on the window's own days;
        // otherwise the loop test v < end ends it after that step.
        if (v > window.end && window.OnItsDays(v))
            break;
        add(v);
    }
}

void AddReminder(const Window& window, LocalDateTime reminder, Times& times)
{
    // A reminder has no lower bound here, only the end and the window's days: for a 07:00–09:00
    // window, 07:00 on the day before matches neither weekday and is dropped.
    if (reminder < window.end && window.OnItsDays(reminder) && Shown(reminder))
        times.push_back(reminder);
}

// Yesterday's window counts only while its end has not passed, and then only its times from now
// on; today's window adds all its times, past ones too.
Times AlertTimes(const AlertItem& alert, LocalDateTime now)
{
    Times times;
    if (!alert.IsEnabled())
        return times;
    const auto yesterday = WindowOn(alert, floor<days>(now) - days(1));
    if (Selected(alert, yesterday.start) && yesterday.end >= now)
        AddWindow(alert, yesterday, now, times);
    const auto today = WindowOn(alert, floor<days>(now));
    if (Selected(alert, today.start))
        AddWindow(alert, today, LocalDateTime::min(), times);
    // Yesterday's and today's windows may share times, so repeats are removed here.
    return SortedUnique(times);
}

// alertTimes must be AlertTimes for the same alert and now, since today's reminders come from it.
Times ReminderTimes(const AlertItem& alert, LocalDateTime now, const Times& alertTimes)
{
    Times times;
    if (!alert.IsEnabled())
        return times;
    const auto offset = seconds(alert.ReminderOffset());
    const auto yesterday = WindowOn(alert, floor<days>(now) - days(1));
    const auto today = WindowOn(alert, floor<days>(now));
    // Yesterday's window is rebuilt in full, not from alertTimes, so reminders after now can come
    // from alerts already past.
    if (Selected(alert, yesterday.start) && yesterday.end > now) {
        Times lastNight;
        AddWindow(alert, yesterday, LocalDateTime::min(), lastNight);
        for (const auto t : lastNight)
            if (t + offset > now)
                AddReminder(yesterday, t + offset, times);
    }
    // Only alerts at or after today's start belong to today's window; those still listed from
    // yesterday were handled above.
    if (Selected(alert, today.start))
        for (const auto t : alertTimes)
            if (t >= today.start)
                AddReminder(today, t + offset, times);
    return SortedUnique(times);
}

// One day's alerts and reminders with no filtering by now, used to check single windows and to
// extend lists ahead.
std::pair<Times, Times> WindowTimesOn(const AlertItem& alert, local_days day)
{
    Times alerts, reminders;
    // The day's midnight has the same weekday as the window's start, so it picks the same days as
    // Selected on the start.
    if (!alert.IsEnabled() || !Selected(alert, LocalDateTime{day}))
        return {alerts, reminders};
    const auto window = WindowOn(alert, day);
    AddWindow(alert, window, LocalDateTime::min(), alerts);
    for (const auto t : alerts)
        AddReminder(window, t + seconds(alert.ReminderOffset()), reminders);
    return {alerts, reminders};
}

} // namespace Plain

// start and end are times of day that may hold whole days; interval and offset are seconds, a
// negative offset being a reminder before its alert.
struct AlertCase {
    const char* name;
    Ticks start;
    Ticks end;
    int32_t interval;
    int32_t offset;
    std::vector<int> days; // Sunday = 0
};

std::shared_ptr<AlertItem> MakeAlert(const AlertCase& c)
{
    auto alert = std::make_shared<AlertItem>();
    alert->SetTitle(c.name);
    alert->SetIsEnabled(true);
    alert->SetStartTime(c.start);
    alert->SetEndTime(c.end);
    alert->SetAlertInterval(c.interval);
    alert->SetReminderOffset(c.offset);
    // Only the listed days are switched on; the rest keep what a new AlertItem holds.
    for (int day : c.days)
        alert->GetDay(day).SetIsEnabled(true);
    return alert;
}

// Checks every alert case at every now in every zone and day against the plain model, for the
// lists, the next alert, and five single windows.
TEST(TimeList, ScheduleMatchesThePlainListOfEveryTime)
{
    const std::vector<int> everyDay{0, 1, 2, 3, 4, 5, 6};
    const AlertCase alerts[] = {
        {"office hours every 10 s, reminder 5 s before", hours(8), hours(17), 10, -5, everyDay},
        {"every 7 s over the night, reminder 3 s after", hours(22), hours(4), 7, 3, everyDay},
        {"every 10 minutes through the clock change", hours(1), hours(4) + minutes(5), 600, -600, everyDay},
        {"every 25 minutes, reminder an hour later", hours(0), hours(5), 1500, 3600, everyDay},
        {"a whole day, every 15 minutes", hours(6), hours(6), 900, -300, everyDay},
        {"weekends overnight, every 40 minutes", hours(20), hours(3), 2400, -1200, {0, 6}},
        {"Sundays only, from 01:59:30 every 20 s",
         hours(1) + minutes(59) + seconds(30),
         hours(3) + minutes(1),
         20,
         0,
         {0}},
        {"every 3 days: one time a window", hours(9), hours(10), 3 * 86400, 0, everyDay},
        {"a zero interval: the start alone", hours(2) + minutes(30), hours(9), 0, -60, everyDay},
        {"an end holding a day: past the start", hours(8), days(1) + hours(7), 3600, 0, everyDay},
        {"a start holding a day: 33 hours", days(1) + hours(8), hours(17), 2700, 1800, {1, 3, 5}},
        {"a reminder a day early", hours(7), hours(9), 1800, -86400, everyDay},
        {"overnight, a reminder a day early", hours(20), hours(3), 1800, -86400, everyDay},
        {"over two nights: 32 hours", days(1) + hours(20), hours(4), 900, -300, everyDay},
    };
    struct Day {
        const char* zone;
        LocalDateTime midnight;
    };
    const Day dayCases[] = {
        {"UTC", At(2025, 6, 3)},
        {"Europe/Berlin", At(2025, 3, 30)},  // 02:00 becomes 03:00
        {"Europe/Berlin", At(2025, 3, 31)},  // the day after
        {"Europe/Berlin", At(2025, 10, 26)}, // 03:00 becomes 02:00
        {"America/New_York", At(2025, 3, 9)},
        {"Australia/Lord_Howe", At(2025, 10, 5)}, // half an hour skipped at 02:00
    };
    // 02:15 falls inside the skipped time on each spring day listed, and inside the repeated hour
    // on the Berlin autumn day.
    const Ticks nows[] = {minutes(30), hours(2) + minutes(15), hours(3) + minutes(30), hours(12),
                          hours(23) + minutes(50)};
    for (const auto& day : dayCases) {
        Support::ScopedEnvironment environment;
        // TZ is set before the fake clock and alerts of this day are made, so every local time
        // below is read in that zone.
        environment.Set("TZ", day.zone);
        for (const auto since : nows) {
            const auto now = day.midnight + since;
            // The code under test reads now from the fake clock, while the plain model is handed
            // now directly.
            Support::FakeClock clock(now);
            for (const auto& c : alerts) {
                const auto name = std::string(c.name) + " in " + day.zone + ", " +
                                  std::to_string(duration_cast<minutes>(now.time_since_epoch()).count()) + " min";
                auto alert = MakeAlert(c);
                DateTimeUtils::GenerateAlertTimes(*alert);
                // Reminders are generated after alerts, as in the plain model, where they follow
                // from the alert list.
                DateTimeUtils::GenerateReminderTimes(*alert);
                const auto plainAlerts = Plain::AlertTimes(*alert, now);
                const auto plainReminders = Plain::ReminderTimes(*alert, now, plainAlerts);
                EXPECT_EQ(alert->AlertTimes(), plainAlerts) << name;
                EXPECT_EQ(alert->ReminderTimes(), plainReminders) << name;
                // The next alert is the first plain alert strictly after now, or none.
                const auto next = std::upper_bound(plainAlerts.begin(), plainAlerts.end(), now);
                EXPECT_EQ(DateTimeUtils::NextAlertTime(*alert),
                          next == plainAlerts.end() ? std::nullopt : std::optional(*next))
                    << name;
                // Windows from two days before to two days after now's day, which do not depend on
                // now.
                for (int ahead = -2; ahead <= 2; ++ahead) {
                    const auto on = floor<days>(now) + days(ahead);
                    const auto window = DateTimeUtils::TimesOfWindowOn(*alert, on);
                    const auto [plainWindow, plainWindowReminders] = Plain::WindowTimesOn(*alert, on);
                    EXPECT_EQ(window.alerts, plainWindow) << name << ", window " << ahead;
                    EXPECT_EQ(window.reminders, plainWindowReminders) << name << ", window " << ahead;
                }
            }
        }
    }
}

// Once today's times are spent, the lists run on into the windows ahead, over days and clock changes alike.
TEST(TimeList, WindowsAheadMatchThePlainLists)
{
    Support::ScopedEnvironment environment;
    environment.Set("TZ", "Europe/Berlin");
    const AlertCase alerts[] = {
        {"every 10 s, weekdays", hours(8), hours(17), 10, -5, {1, 2, 3, 4, 5}},
        {"over the night, Saturdays", hours(22), hours(3), 600, 300, {6}},
        {"Sundays in the small hours", hours(1), hours(4), 900, -900, {0}},
    };
    // Friday evening before summer time begins on Sunday 30 March 2025, and the Saturday night after.
    for (const auto now : {At(2025, 3, 28, 20), At(2025, 3, 29, 23, 30), At(2025, 3, 30, 5)}) {
        // The Saturday case shows the extension: at Friday 20:00 neither yesterday nor today is
        // selected, so the lists are empty until the Saturday 22:00 window, whose Sunday times
        // past 02:00 fall in the skipped hour.
        Support::FakeClock clock(now);
        for (const auto& c : alerts) {
            auto alert = MakeAlert(c);
            DateTimeUtils::GenerateAlertTimes(*alert);
            DateTimeUtils::GenerateReminderTimes(*alert);
            auto plainAlerts = Plain::AlertTimes(*alert, now);
            auto plainReminders = Plain::ReminderTimes(*alert, now, plainAlerts);
            const auto later = [now](LocalDateTime t) { return t > now; };
            // Extension is expected only while the lists lack a future alert or a future reminder.
            const auto enough = [&] {
                return std::any_of(plainAlerts.begin(), plainAlerts.end(), later) &&
                       std::any_of(plainReminders.begin(), plainReminders.end(), later);
            };
            if (!enough()) {
                // Once extended, the expected lists drop every time at or before now.
                std::erase_if(plainAlerts, [&](LocalDateTime t) { return !later(t); });
                std::erase_if(plainReminders, [&](LocalDateTime t) { return !later(t); });
                // The walk starts at yesterday because an overnight window begun then can still
                // hold future times, and it stops at the first day that leaves both lists with
                // one.
                for (auto day = floor<days>(now) - days(1); day <= floor<days>(now) + days(8) && !enough();
                     day += days(1)) {
                    const auto [windowAlerts, windowReminders] = Plain::WindowTimesOn(*alert, day);
                    std::copy_if(windowAlerts.begin(), windowAlerts.end(), std::back_inserter(plainAlerts), later);
                    std::copy_if(windowReminders.begin(), windowReminders.end(), std::back_inserter(plainReminders),
                                 later);
                }
            }
            WindowAhead::ExtendIfSpent(*alert, now);
            // A window added ahead may repeat times already listed, hence the sort and
            // de-duplication.
            EXPECT_EQ(alert->AlertTimes(), SortedUnique(plainAlerts)) << c.name;
            EXPECT_EQ(alert->ReminderTimes(), SortedUnique(plainReminders)) << c.name;
        }
    }
}

} // namespace
