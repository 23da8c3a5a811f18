// SPDX-License-Identifier: MIT
#include "WindowAhead.h"

#include "DateTimeUtils.h"

#include <utility>

using namespace std::chrono;

namespace Chimora::WindowAhead {
namespace {

bool HasLater(const TimeList& times, LocalDateTime now)
{
    return !times.empty() && times.back() > now;
}

// A list wholly after now, as a day ahead always is, is taken as it is rather than copied.
TimeList Later(TimeList times, LocalDateTime now)
{
    if (times.empty() || times.front() > now)
        return times;
    return times.From(times.CountUpTo(now));
}

void Add(TimeList& list, TimeList more)
{
    if (more.empty())
        return;
    list = list.empty() ? std::move(more) : TimeList::Merge(list, more);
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
    auto alerts = Later(alert.AlertTimes(), now);
    auto reminders = Later(alert.ReminderTimes(), now);
    const auto enough = [&] { return HasLater(alerts, now) && (!usesReminder || HasLater(reminders, now)); };
    // From yesterday, whose window may run past midnight, to a week ahead: every selected weekday comes by.
    const auto today = floor<days>(now);
    for (auto day = today - days(1); day <= today + days(8) && !enough(); day += days(1)) {
        auto window = DateTimeUtils::TimesOfWindowOn(alert, day);
        Add(alerts, Later(std::move(window.alerts), now));
        Add(reminders, Later(std::move(window.reminders), now));
    }
    alert.SetAlertTimes(std::move(alerts));
    alert.SetReminderTimes(std::move(reminders));
    return true;
}

} // namespace Chimora::WindowAhead
