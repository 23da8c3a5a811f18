// SPDX-License-Identifier: MIT
#include "DateTimeUtils.h"

#include "Clock.h"
#include "Log.h"

#include <algorithm>

using namespace std::chrono;

namespace Chimora::DateTimeUtils {
namespace {

LocalDateTime Midnight(LocalDateTime time)
{
    return floor<days>(time);
}

weekday WeekdayOf(LocalDateTime time)
{
    return weekday{floor<days>(time)};
}

// Hours, minutes and seconds of a time of day; whole days and fractions are not part of it.
Ticks ClockPart(Ticks timeOfDay)
{
    const auto parts = Split(timeOfDay);
    return hours(parts.hours) + minutes(parts.minutes) + seconds(parts.seconds);
}

struct Window {
    LocalDateTime start;
    LocalDateTime end;

    // Whether t falls on the weekday of the start or of the end. A window spans at most two days, so a time
    // within them needs no weekday arithmetic; one further out may still share a weekday.
    bool OnItsDays(LocalDateTime t) const
    {
        if (t >= floor<days>(start) && t < floor<days>(end) + days(1))
            return true;
        const auto day = WeekdayOf(t);
        return day == WeekdayOf(start) || day == WeekdayOf(end);
    }
};

// The window that begins on the day of midnight.
Window WindowOn(const AlertItem& alert, LocalDateTime midnight)
{
    Window window{midnight + ClockPart(alert.StartTime()), midnight + ClockPart(alert.EndTime())};
    if (alert.EndTime() <= alert.StartTime())
        window.end += days(1);
    return window;
}

bool Selected(const AlertItem& alert, LocalDateTime time)
{
    return ContainsDay(alert, time);
}

// Whether the wall clock shows a time. A time the clock skips when summer time begins never shows: there is
// nothing to sound. The close look is only taken on the days whose offset changes.
class ShownOnClock {
public:
    bool operator()(LocalDateTime t)
    {
        const auto day = floor<days>(t);
        if (day != _day) {
            _day = day;
            _transitionDay = Clock::IsTransitionDay(t);
        }
        return !_transitionDay || Clock::Exists(t);
    }

private:
    local_days _day = local_days::min();
    bool _transitionDay = false;
};

// The alert times of one window from `from` on, by the stop rule: a time equal to the end counts, the first past
// it ends the list. A non-positive interval gives the start alone.
void AppendWindowTimes(const AlertItem& alert, const Window& window, LocalDateTime from,
                       std::vector<LocalDateTime>& times)
{
    const auto interval = seconds(alert.AlertInterval());
    ShownOnClock shown;
    auto add = [&](LocalDateTime t) {
        if (t >= from && shown(t))
            times.push_back(t);
    };
    add(window.start);
    if (interval <= Ticks::zero())
        return;
    // An end before the start (an EndTime that holds whole days) leaves the start alone: nothing to reserve.
    if (window.end > window.start)
        times.reserve(times.size() + static_cast<size_t>(std::min<int64_t>((window.end - window.start) / interval + 2,
                                                                           int64_t{1} << 20)));
    for (LocalDateTime v = window.start; v < window.end;) {
        v += interval;
        if (v > window.end && window.OnItsDays(v))
            break;
        add(v);
    }
}

// A reminder counts when it lies before its window's end, on the window's first or last weekday, and shows on
// the clock.
void AppendReminder(const Window& window, LocalDateTime reminder, ShownOnClock& shown,
                    std::vector<LocalDateTime>& times)
{
    if (reminder < window.end && window.OnItsDays(reminder) && shown(reminder))
        times.push_back(reminder);
}

void SortUnique(std::vector<LocalDateTime>& times)
{
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
}

std::optional<LocalDateTime> FirstAfterNow(std::vector<LocalDateTime> times)
{
    std::sort(times.begin(), times.end());
    const auto now = Clock::Now();
    const auto next = std::upper_bound(times.begin(), times.end(), now);
    if (next == times.end())
        return std::nullopt;
    return *next;
}

} // namespace

Components Split(Ticks duration)
{
    const auto totalSeconds = duration_cast<seconds>(duration).count();
    return {totalSeconds / 86400, static_cast<int>(totalSeconds / 3600 % 24), static_cast<int>(totalSeconds / 60 % 60),
            static_cast<int>(totalSeconds % 60)};
}

LocalDateTime ToStartDateTime(const AlertItem& alert)
{
    return WindowOn(alert, Midnight(Clock::Now())).start;
}

LocalDateTime ToEndDateTime(const AlertItem& alert)
{
    return WindowOn(alert, Midnight(Clock::Now())).end;
}

bool ContainsDay(const AlertItem& alert, LocalDateTime time)
{
    return alert.GetDay(static_cast<int>(WeekdayOf(time).c_encoding())).IsEnabled();
}

bool IsStartDateWithinSelectedDays(const AlertItem& alert, LocalDateTime time)
{
    return ContainsDay(alert, time);
}

bool MatchesDay(LocalDateTime a, LocalDateTime b)
{
    return WeekdayOf(a) == WeekdayOf(b);
}

bool IsAlertBetweenStartEndTime(const AlertItem& alert)
{
    // Yesterday's window still runs after midnight when it crosses it.
    const auto now = Clock::Now();
    for (const auto& window : {WindowOn(alert, Midnight(now) - days(1)), WindowOn(alert, Midnight(now))})
        if (IsStartDateWithinSelectedDays(alert, window.start) && window.start <= now && now <= window.end)
            return true;
    return false;
}

WindowTimes TimesOfWindowOn(const AlertItem& alert, local_days day)
{
    WindowTimes result;
    const LocalDateTime midnight{day};
    if (!alert.IsEnabled() || !Selected(alert, midnight))
        return result;
    const Window window = WindowOn(alert, midnight);
    AppendWindowTimes(alert, window, LocalDateTime::min(), result.alerts);
    ShownOnClock shown;
    const auto offset = seconds(alert.ReminderOffset());
    for (const auto t : result.alerts)
        AppendReminder(window, t + offset, shown, result.reminders);
    return result;
}

void GenerateAlertTimes(AlertItem& alert)
{
    std::vector<LocalDateTime> times;
    if (alert.IsEnabled()) {
        // The rest of yesterday's window first, when it crosses midnight and has times still to come.
        const auto now = Clock::Now();
        const auto yesterday = WindowOn(alert, Midnight(now) - days(1));
        const bool yesterdaySelected = Selected(alert, yesterday.start) && yesterday.end >= now;
        if (yesterdaySelected)
            AppendWindowTimes(alert, yesterday, now, times);
        const auto today = WindowOn(alert, Midnight(now));
        const bool todaySelected = Selected(alert, today.start);
        if (todaySelected)
            AppendWindowTimes(alert, today, LocalDateTime::min(), times);
        if ((yesterdaySelected || todaySelected) && alert.AlertInterval() <= 0)
            Log::Error("Alert {Title} has a repeat interval of {AlertInterval} seconds; only its start time is used",
                       alert.Title(), alert.AlertInterval());
        // Where yesterday's window ends as today's begins (a 24-hour window), the shared time sounds once; a
        // window longer than a day (a StartTime that holds whole days) may overlap today's.
        SortUnique(times);
    }
    alert.SetAlertTimes(std::move(times));
}

void GenerateReminderTimes(AlertItem& alert)
{
    std::vector<LocalDateTime> times;
    if (alert.IsEnabled()) {
        const auto offset = seconds(alert.ReminderOffset());
        const auto now = Clock::Now();
        const auto yesterday = WindowOn(alert, Midnight(now) - days(1));
        const auto today = WindowOn(alert, Midnight(now));
        ShownOnClock shown;
        // Last night's reminders come from all of that window's alert times, also those that have sounded (a
        // reminder after an alert may still lie ahead); only the reminders still ahead are kept.
        if (Selected(alert, yesterday.start) && yesterday.end > now) {
            std::vector<LocalDateTime> lastNight;
            AppendWindowTimes(alert, yesterday, LocalDateTime::min(), lastNight);
            for (const auto t : lastNight)
                if (t + offset > now)
                    AppendReminder(yesterday, t + offset, shown, times);
        }
        if (Selected(alert, today.start)) {
            const auto alertTimes = alert.AlertTimes();
            times.reserve(times.size() + alertTimes.size());
            for (const auto t : alertTimes)
                if (t >= today.start)
                    AppendReminder(today, t + offset, shown, times);
        }
        SortUnique(times);
    }
    alert.SetReminderTimes(std::move(times));
}

std::optional<LocalDateTime> NextAlertTime(const AlertItem& alert)
{
    if (!alert.IsEnabled())
        return std::nullopt;
    return FirstAfterNow(alert.AlertTimes());
}

std::optional<LocalDateTime> NextReminderTime(const AlertItem& alert)
{
    return FirstAfterNow(alert.ReminderTimes());
}

bool IsNow(Ticks timeOfDay)
{
    const auto parts = Split(timeOfDay);
    const auto clock = Clock::Now();
    const hh_mm_ss now{floor<seconds>(clock - Midnight(clock))};
    return parts.hours == now.hours().count() && parts.minutes == now.minutes().count();
}

Ticks ToNextMinute(LocalDateTime time)
{
    return floor<minutes>(time + minutes(1)) - Clock::Now();
}

} // namespace Chimora::DateTimeUtils
