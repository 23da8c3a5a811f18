// SPDX-License-Identifier: MIT
#include "DateTimeUtils.h"

#include "BaseSettings.h"
#include "Clock.h"
#include "StringUtils.h"

#include <array>
#include <cstdio>
#include <cstdlib>

using namespace std::chrono;

// Regional separators and designators are those of English (United States) on every system.
namespace Chimora::DateTimeUtils {
namespace {

std::string Printf(const char* format, auto... values)
{
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, format, values...);
    return std::string(buffer, static_cast<size_t>(length));
}

int TwelveHour(int hour)
{
    return hour % 12 == 0 ? 12 : hour % 12;
}

const char* Designator(int hour)
{
    return hour < 12 ? "AM" : "PM";
}

} // namespace

std::string ToShortTimeFormat(Ticks timeOfDay)
{
    const auto parts = Split(timeOfDay);
    if (UseTwentyFourHourClock)
        return Printf("%d:%02d", parts.hours, std::abs(parts.minutes));
    return Printf("%d:%02d %s", TwelveHour(std::abs(parts.hours)), std::abs(parts.minutes),
                  Designator(std::abs(parts.hours)));
}

std::string ToDetailedTime(LocalDateTime time)
{
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<seconds>(time - day)};
    const int hour = static_cast<int>(clock.hours().count());
    const int minute = static_cast<int>(clock.minutes().count());
    const int second = static_cast<int>(clock.seconds().count());

    // "Today" means the same day of the month as now.
    const bool today = year_month_day{floor<days>(Clock::Now())}.day() == date.day();
    std::string text;
    if (!today)
        text = Printf("%u/%u/%02d ", static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                      (static_cast<int>(date.year()) % 100 + 100) % 100);
    if (UseTwentyFourHourClock)
        return text + Printf("%02d:%02d:%02d", hour, minute, second);
    return text + Printf("%d:%02d:%02d %s", TwelveHour(hour), minute, second, Designator(hour));
}

std::string FormatTimeInputDisplayValue(Ticks duration)
{
    const auto parts = Split(duration);
    return Printf("%s%02d:%02d:%02d", IsNegative(duration) ? "-" : "", std::abs(parts.hours), std::abs(parts.minutes),
                  std::abs(parts.seconds));
}

bool IsNegative(Ticks duration)
{
    return duration < Ticks::zero();
}

Ticks ParseTimeString(std::string_view text, bool allowNegative)
{
    const std::u16string units = StringUtils::ToUtf16(text);
    bool negative = !units.empty() && units.front() == u'-';

    // Fields fill from the right, two digits at most each; a full field passes on to the next.
    enum Field { Seconds, Minutes, Hours };
    std::array<std::string, 3> fields;
    Field current = Seconds;
    int colons = 0;
    for (auto it = units.rbegin(); it != units.rend(); ++it) {
        const char16_t c = *it;
        if (c == u':') {
            ++colons;
            if (colons == 1)
                current = Minutes;
            else if (colons == 2)
                current = Hours;
            continue;
        }
        if (c == u'-') {
            if (allowNegative)
                negative = true;
            continue;
        }
        const char digit = c >= u'0' && c <= u'9' ? static_cast<char>(c) : '0';
        fields[current].insert(fields[current].begin(), digit);
        if (fields[current].size() < 2)
            continue;
        if (current == Seconds) {
            current = Minutes;
            colons = 2;
        } else if (current == Minutes) {
            current = Hours;
            colons = 3;
        } else {
            break;
        }
    }
    auto number = [](const std::string& field) { return field.empty() ? 0 : std::atoi(field.c_str()); };
    int hoursValue = number(fields[Hours]);
    if (hoursValue > 24)
        hoursValue = 23;
    Ticks total = hours(hoursValue) + minutes(number(fields[Minutes])) + seconds(number(fields[Seconds]));
    if (negative)
        total = -total;
    const auto parts = Split(total);
    return hours(parts.hours) + minutes(parts.minutes) + seconds(parts.seconds);
}

std::string ToDurationText(int32_t totalSeconds)
{
    const int64_t magnitude = std::llabs(static_cast<int64_t>(totalSeconds));
    const int64_t wholeDays = magnitude / 86400;
    const std::array<std::pair<int64_t, const char*>, 5> units{{{wholeDays / 7, "week"},
                                                                {wholeDays % 7, "day"},
                                                                {magnitude / 3600 % 24, "hour"},
                                                                {magnitude / 60 % 60, "minute"},
                                                                {magnitude % 60, "second"}}};
    std::string text;
    int kept = 0;
    for (const auto& [value, unit] : units) {
        if (value == 0 || kept == 4)
            continue;
        if (kept++ > 0)
            text += ", ";
        text += std::to_string(value) + " " + unit + (value == 1 ? "" : "s");
    }
    return kept == 0 ? "0 milliseconds" : text;
}

} // namespace Chimora::DateTimeUtils
