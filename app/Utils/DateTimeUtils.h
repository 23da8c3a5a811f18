// SPDX-License-Identifier: MIT
#pragma once

#include "AlertItem.h"
#include "Ticks.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Chimora::DateTimeUtils {

// Schedule: an alert's times, read against Clock::Now().

// Today at the hours, minutes and seconds of StartTime.
LocalDateTime ToStartDateTime(const AlertItem& alert);
// Today (or tomorrow, when EndTime is not later than StartTime) at the hours, minutes and seconds of EndTime.
LocalDateTime ToEndDateTime(const AlertItem& alert);
bool ContainsDay(const AlertItem& alert, LocalDateTime time);
bool IsStartDateWithinSelectedDays(const AlertItem& alert, LocalDateTime time);
bool MatchesDay(LocalDateTime a, LocalDateTime b);
// Inside today's window on a selected day, or inside the part of yesterday's window that runs past midnight.
bool IsAlertBetweenStartEndTime(const AlertItem& alert);
// The alert and reminder times of the window that begins on day, by the rules of today's lists; empty when the
// alert is off or the day's weekday is not selected.
struct WindowTimes {
    TimeList alerts;
    TimeList reminders;
};
WindowTimes TimesOfWindowOn(const AlertItem& alert, std::chrono::local_days day);
void GenerateAlertTimes(AlertItem& alert);
void GenerateReminderTimes(AlertItem& alert);
// The same as of now, read once by a caller that computes both lists.
void GenerateAlertTimes(AlertItem& alert, LocalDateTime now);
void GenerateReminderTimes(AlertItem& alert, LocalDateTime now);
std::optional<LocalDateTime> NextAlertTime(const AlertItem& alert);
std::optional<LocalDateTime> NextReminderTime(const AlertItem& alert);
// Whether the hour and minute of timeOfDay are those of now.
bool IsNow(Ticks timeOfDay);
// From now to the start of the minute after time.
Ticks ToNextMinute(LocalDateTime time);

// Texts of times and durations.

// "8:05 AM" or, on the 24-hour clock, "8:05".
std::string ToShortTimeFormat(Ticks timeOfDay);
// "2:05:00 PM" today, "6/4/25 8:00:00 AM" on another day; "14:05:00" and "6/4/25 08:00:00" on the 24-hour clock.
std::string ToDetailedTime(LocalDateTime time);
// "00:15:00", "-00:05:00": the text of a duration field.
std::string FormatTimeInputDisplayValue(Ticks duration);
bool IsNegative(Ticks duration);
// Reads whatever was typed into a duration field; never fails. Words are read by their units ("15 minutes",
// "1 h 30 min", "2 minutes before"); any other text by its digits, from the right, two to a field.
Ticks ParseTimeString(std::string_view text, bool allowNegative);
// "1 hour, 30 minutes": up to four units, weeks to seconds; "0 milliseconds" for zero.
std::string ToDurationText(int32_t seconds);

// The time of day a stored StartTime or EndTime stands for, wherever it is shown or armed: a negative value
// (only a hand-edited file holds one) reads as its magnitude, as the card shows it.
Ticks AsTimeOfDay(Ticks stored);

// The components of a duration, each carrying its sign.
struct Components {
    int64_t days;
    int hours;
    int minutes;
    int seconds;
};
Components Split(Ticks duration);

} // namespace Chimora::DateTimeUtils
