// SPDX-License-Identifier: MIT
#include "WindowAhead.h"

#include "DateTimeUtils.h"

using namespace std::chrono;

namespace Chimora::WindowAhead {
namespace {

bool HasLater(const TimeList& times, LocalDateTime now)
{
    return !times.empty() && times.back() > now;
}

TimeList Later(const TimeList& times, LocalDateTime now)
{
    return times.From(times.CountUpTo(now));
}

} // namespace

bool ExtendIfSpent(AlertItem& alert, LocalDateTime now)
{
    if (!alert.IsEnabled())
        return false;
    const bool usesReminder = alert.ReminderOffset() != 0;
    // Nearly always the lists still hold a later time: asked where they lie, without copying them.
    if (alert.FirstAlertTimeAfter(now) && (!usesReminder || alert.FirstReminderTimeAfter(now)))
        return false;
    auto alerts = alert.AlertTimes();
    auto reminders = alert.ReminderTimes();
    const auto enough = [&] { return HasLater(alerts, now) && (!usesReminder || HasLater(reminders, now)); };
    alerts = Later(alerts, now);
    reminders = Later(reminders, now);
    // From yesterday, whose window may run past midnight, to a week ahead: every selected weekday comes by.
    const auto today = floor<days>(now);
    for (auto day = today - days(1); day <= today + days(8) && !enough(); day += days(1)) {
        const auto window = DateTimeUtils::TimesOfWindowOn(alert, day);
        alerts = TimeList::Merge(alerts, Later(window.alerts, now));
        reminders = TimeList::Merge(reminders, Later(window.reminders, now));
    }
    alert.SetAlertTimes(std::move(alerts));
    alert.SetReminderTimes(std::move(reminders));
    return true;
}

} // namespace Chimora::WindowAhead
