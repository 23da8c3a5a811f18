// SPDX-License-Identifier: MIT
#include "AlertItem.h"

#include "DateTimeUtils.h"

#include <filesystem>

namespace Chimora {

using namespace DateTimeUtils;

bool AlertItem::IsAlertRunning() const
{
    return IsEnabled() && IsAlertBetweenStartEndTime(*this);
}

std::string AlertItem::FormattedInterval() const
{
    // A zero offset means no reminder, so the reminder clause and ReminderBeforeAfter are left
    // out; a nonzero offset adds its duration and direction.
    if (ReminderOffset() != 0)
        return "Alert every " + ToDurationText(AlertInterval()) + " and reminder " + ToDurationText(ReminderOffset()) +
               " " + ReminderBeforeAfter() + ".";
    return "Alert every " + ToDurationText(AlertInterval()) + ".";
}

std::string AlertItem::ReminderBeforeAfter() const
{
    // A negative offset puts the reminder ahead of the alert; zero yields "after", though
    // FormattedInterval never asks then.
    return ReminderOffset() < 0 ? "before" : "after";
}

std::string AlertItem::FormattedTimePeriod() const
{
    return ToShortTimeFormat(StartTime()) + " - " + ToShortTimeFormat(EndTime()) + ".";
}

std::string AlertItem::RepeatMessage() const
{
    return "Repeats every " + ToDurationText(AlertInterval()) + ".";
}

std::string AlertItem::ReminderMessage() const
{
    const int32_t offset = ReminderOffset();
    // Empty text when there is no reminder, so there is nothing to show.
    if (offset == 0)
        return {};
    if (offset < 0)
        return "Reminder " + ToDurationText(offset) + " prior to alert.";
    return "Reminder " + ToDurationText(offset) + " after" + " alert.";
}

std::string AlertItem::NextAlertMessage() const
{
    const auto next = NextAlertTime(*this);
    // NextAlertTime yields no value once no later time remains, which reads as "No more alerts.".
    return next ? "Next alert at " + ToDetailedTime(*next) + "." : "No more alerts.";
}

std::string AlertItem::NextReminderMessage() const
{
    // Checked first, so an alert without a reminder never computes one; the empty result also
    // covers no later reminder.
    if (ReminderOffset() == 0)
        return {};
    const auto next = NextReminderTime(*this);
    return next ? "Next reminder at " + ToDetailedTime(*next) + "." : std::string();
}

bool AlertItem::HasMissingAlertAudioFile() const
{
    const std::string sound = AlertSound();
    std::error_code error;
    // An empty sound is never missing; the error_code overload does not throw, and a failed check
    // counts as missing.
    return !sound.empty() && !std::filesystem::exists(sound, error);
}

std::string AlertItem::MissingAudioFileMessage() const
{
    return HasMissingAlertAudioFile() ? "Alert audio file no longer exists." : "Reminder audio file no longer exists.";
}

} // namespace Chimora
