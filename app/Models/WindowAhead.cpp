// SPDX-License-Identifier: MIT
#include "WindowAhead.h"

#include "DateTimeUtils.h"

#include <algorithm>

using namespace std::chrono;

namespace Chimora::WindowAhead {
namespace {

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
        const auto window = DateTimeUtils::TimesOfWindowOn(alert, day);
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
