// SPDX-License-Identifier: MIT
#include "DateTimeUtils.h"

#include "Clock.h"
#include "Log.h"
#include "TransitionDays.h"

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
    const Ticks start = AsTimeOfDay(alert.StartTime()), end = AsTimeOfDay(alert.EndTime());
    Window window{midnight + ClockPart(start), midnight + ClockPart(end)};
    if (end <= start)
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
    bool operator()(LocalDateTime t) { return !TransitionDay(floor<days>(t)) || Clock::Exists(t); }
    // Whether some time of the day might not show; on other days every time does.
    bool TransitionDay(local_days day)
    {
        if (day != _day) {
            _day = day;
            _transitionDay = TransitionDays::Of(day);
        }
        return _transitionDay;
    }

private:
    local_days _day = local_days::min();
    bool _transitionDay = false;
};

// Appends the times first + k * step, k < count, that lie in [low, high), fall on a day onDay accepts and show
// on the clock. The times are taken a day at a time: a whole day's worth goes in as one run, and only on a day
// of a clock change is each time looked at.
template <class OnDay>
void AppendEvery(TimeList& times, LocalDateTime first, Ticks step, int64_t count, LocalDateTime low, LocalDateTime high,
                 OnDay onDay, ShownOnClock& shown)
{
    if (count <= 0)
        return;
    if (first >= high)
        return;
    // The k of the first time at or past a bound, t - first > 0: the unbounded ends (min, max) are never used.
    const auto firstAtOrPast = [&](LocalDateTime t) { return (t - first - Ticks(1)) / step + 1; };
    int64_t k = 0;
    int64_t end = count;
    if (step > Ticks::zero()) {
        if (first < low)
            k = firstAtOrPast(low);
        if (high != LocalDateTime::max())
            end = std::min(end, firstAtOrPast(high));
    } else if (first < low) {
        return;
    }
    while (k < end) {
        const LocalDateTime t = first + step * k;
        const auto day = floor<days>(t);
        // The times of this day: up to the next midnight.
        const int64_t dayEnd = step > Ticks::zero()
                                   ? std::min(end, k + (LocalDateTime{day + days(1)} - t + step - Ticks(1)) / step)
                                   : k + 1;
        if (onDay(day)) {
            if (!shown.TransitionDay(day))
                times.Append(t, step, static_cast<size_t>(dayEnd - k));
            else
                for (int64_t j = k; j < dayEnd; ++j)
                    if (shown(first + step * j))
                        times.Append(first + step * j);
        }
        k = dayEnd;
    }
}

constexpr auto EveryDay = [](local_days) { return true; };

// The alert times of one window from `from` on, by the stop rule: a time equal to the end counts, the first past
// it ends the list, unless it falls on neither of the window's weekdays, when it is kept and ends the list.
// A non-positive interval gives the start alone.
TimeList AlertTimesOf(const AlertItem& alert, const Window& window, LocalDateTime from, ShownOnClock& shown)
{
    TimeList times;
    const auto interval = duration_cast<Ticks>(seconds(alert.AlertInterval()));
    if (interval <= Ticks::zero() || window.end <= window.start) {
        AppendEvery(times, window.start, Ticks::zero(), 1, from, LocalDateTime::max(), EveryDay, shown);
        return times;
    }
    const int64_t last = (window.end - window.start) / interval;
    AppendEvery(times, window.start, interval, last + 1, from, LocalDateTime::max(), EveryDay, shown);
    const auto past = window.start + interval * (last + 1);
    if (window.start + interval * last < window.end && !window.OnItsDays(past))
        AppendEvery(times, past, Ticks::zero(), 1, from, LocalDateTime::max(), EveryDay, shown);
    return times;
}

// The reminders of a window's alert times: each alert time moved by the offset counts when it lies in
// [low, window end), on the window's first or last weekday, and shows on the clock.
TimeList WindowReminders(const TimeList& alerts, const Window& window, Ticks offset, LocalDateTime low,
                         ShownOnClock& shown)
{
    TimeList reminders;
    const auto onItsDays = [&window](local_days day) { return window.OnItsDays(LocalDateTime{day}); };
    for (const auto& run : alerts.Runs())
        AppendEvery(reminders, run.first + offset, run.step, static_cast<int64_t>(run.count), low, window.end,
                    onItsDays, shown);
    return reminders;
}

} // namespace

Ticks AsTimeOfDay(Ticks stored)
{
    if (stored >= Ticks::zero())
        return stored;
    return stored == Ticks::min() ? Ticks::max() : -stored;
}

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
    ShownOnClock shown;
    result.alerts = AlertTimesOf(alert, window, LocalDateTime::min(), shown);
    result.reminders =
        WindowReminders(result.alerts, window, seconds(alert.ReminderOffset()), LocalDateTime::min(), shown);
    return result;
}

void GenerateAlertTimes(AlertItem& alert)
{
    GenerateAlertTimes(alert, Clock::Now());
}

void GenerateAlertTimes(AlertItem& alert, LocalDateTime now)
{
    TimeList times;
    if (alert.IsEnabled()) {
        // The rest of yesterday's window first, when it crosses midnight and has times still to come.
        ShownOnClock shown;
        const auto yesterday = WindowOn(alert, Midnight(now) - days(1));
        const bool yesterdaySelected = Selected(alert, yesterday.start) && yesterday.end >= now;
        if (yesterdaySelected)
            times = AlertTimesOf(alert, yesterday, now, shown);
        const auto today = WindowOn(alert, Midnight(now));
        const bool todaySelected = Selected(alert, today.start);
        // Where yesterday's window ends as today's begins (a 24-hour window), the shared time sounds once; a
        // window longer than a day (a StartTime that holds whole days) may overlap today's.
        if (todaySelected)
            times = TimeList::Merge(times, AlertTimesOf(alert, today, LocalDateTime::min(), shown));
        if ((yesterdaySelected || todaySelected) && alert.AlertInterval() <= 0)
            Log::Error("Alert {Title} has a repeat interval of {AlertInterval} seconds; only its start time is used",
                       alert.Title(), alert.AlertInterval());
    }
    alert.SetAlertTimes(std::move(times));
}

void GenerateReminderTimes(AlertItem& alert)
{
    GenerateReminderTimes(alert, Clock::Now());
}

void GenerateReminderTimes(AlertItem& alert, LocalDateTime now)
{
    TimeList times;
    if (alert.IsEnabled()) {
        const auto offset = duration_cast<Ticks>(seconds(alert.ReminderOffset()));
        const auto yesterday = WindowOn(alert, Midnight(now) - days(1));
        const auto today = WindowOn(alert, Midnight(now));
        ShownOnClock shown;
        // Last night's reminders come from all of that window's alert times, also those that have sounded (a
        // reminder after an alert may still lie ahead); only the reminders still ahead are kept.
        if (Selected(alert, yesterday.start) && yesterday.end > now)
            times = WindowReminders(AlertTimesOf(alert, yesterday, LocalDateTime::min(), shown), yesterday, offset,
                                    now + Ticks(1), shown);
        if (Selected(alert, today.start)) {
            // Today's window's own alert times: those from its start on.
            const auto alertTimes = alert.AlertTimes();
            times =
                TimeList::Merge(times, WindowReminders(alertTimes.From(alertTimes.CountUpTo(today.start - Ticks(1))),
                                                       today, offset, LocalDateTime::min(), shown));
        }
    }
    alert.SetReminderTimes(std::move(times));
}

std::optional<LocalDateTime> NextAlertTime(const AlertItem& alert)
{
    if (!alert.IsEnabled())
        return std::nullopt;
    return alert.FirstAlertTimeAfter(Clock::Now());
}

std::optional<LocalDateTime> NextReminderTime(const AlertItem& alert)
{
    return alert.FirstReminderTimeAfter(Clock::Now());
}

bool IsNow(Ticks timeOfDay)
{
    const auto parts = Split(AsTimeOfDay(timeOfDay));
    const auto clock = Clock::Now();
    const hh_mm_ss now{floor<seconds>(clock - Midnight(clock))};
    return parts.hours == now.hours().count() && parts.minutes == now.minutes().count();
}

Ticks ToNextMinute(LocalDateTime time)
{
    return floor<minutes>(time + minutes(1)) - Clock::Now();
}

} // namespace Chimora::DateTimeUtils
