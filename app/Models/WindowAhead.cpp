// SPDX-License-Identifier: MIT
#include "WindowAhead.h"

#include "Clock.h"
#include "DateTimeUtils.h"

#include <algorithm>

using namespace std::chrono;

namespace Chimora::WindowAhead {
namespace {

Ticks ClockPart(Ticks timeOfDay)
{
    const auto parts = DateTimeUtils::Split(timeOfDay);
    return hours(parts.hours) + minutes(parts.minutes) + seconds(parts.seconds);
}

weekday WeekdayOf(LocalDateTime time)
{
    return weekday{floor<days>(time)};
}

bool HasLater(const std::vector<LocalDateTime>& times, LocalDateTime now)
{
    return std::any_of(times.begin(), times.end(), [now](LocalDateTime t) { return t > now; });
}

void KeepLater(std::vector<LocalDateTime>& times, LocalDateTime now)
{
    std::erase_if(times, [now](LocalDateTime t) { return t <= now; });
}

void AppendLater(std::vector<LocalDateTime>& to, const std::vector<LocalDateTime>& from, LocalDateTime now)
{
    std::copy_if(from.begin(), from.end(), std::back_inserter(to), [now](LocalDateTime t) { return t > now; });
}

void SortUnique(std::vector<LocalDateTime>& times)
{
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
}

} // namespace

WindowTimes TimesOfWindowOn(const AlertItem& alert, local_days day)
{
    WindowTimes result;
    const LocalDateTime midnight{day};
    if (!alert.IsEnabled() || !DateTimeUtils::ContainsDay(alert, midnight))
        return result;
    const LocalDateTime start = midnight + ClockPart(alert.StartTime());
    LocalDateTime end = midnight + ClockPart(alert.EndTime());
    if (alert.EndTime() <= alert.StartTime())
        end += days(1);
    // A time on the window's first or last weekday; the window spans at most two days.
    const auto onItsDays = [&](LocalDateTime t) {
        if (t >= floor<days>(start) && t < floor<days>(end) + days(1))
            return true;
        return WeekdayOf(t) == WeekdayOf(start) || WeekdayOf(t) == WeekdayOf(end);
    };
    const bool checkGap = Clock::IsTransitionDay(start) || Clock::IsTransitionDay(end);
    const auto add = [&](LocalDateTime t) {
        // A time the clock skips when summer time begins never shows, so there is nothing to sound.
        if (!checkGap || Clock::Exists(t))
            result.alerts.push_back(t);
    };
    add(start);
    const auto interval = seconds(alert.AlertInterval());
    if (interval > Ticks::zero()) {
        for (LocalDateTime v = start; v < end;) {
            v += interval;
            if (v > end && onItsDays(v))
                break;
            add(v);
        }
    }
    const auto offset = seconds(alert.ReminderOffset());
    for (const auto t : result.alerts) {
        const auto reminder = t + offset;
        if (reminder < end && onItsDays(reminder))
            result.reminders.push_back(reminder);
    }
    return result;
}

bool ExtendIfSpent(AlertItem& alert, LocalDateTime now)
{
    if (!alert.IsEnabled())
        return false;
    auto alerts = alert.AlertTimes();
    auto reminders = alert.ReminderTimes();
    const bool usesReminder = alert.ReminderOffset() != 0;
    const auto enough = [&] { return HasLater(alerts, now) && (!usesReminder || HasLater(reminders, now)); };
    if (enough())
        return false;
    KeepLater(alerts, now);
    KeepLater(reminders, now);
    // From yesterday, whose window may run past midnight, to a week ahead: every selected weekday comes by.
    const auto today = floor<days>(now);
    for (auto day = today - days(1); day <= today + days(8) && !enough(); day += days(1)) {
        const auto window = TimesOfWindowOn(alert, day);
        AppendLater(alerts, window.alerts, now);
        AppendLater(reminders, window.reminders, now);
    }
    SortUnique(alerts);
    SortUnique(reminders);
    alert.SetAlertTimes(std::move(alerts));
    alert.SetReminderTimes(std::move(reminders));
    return true;
}

} // namespace Chimora::WindowAhead
