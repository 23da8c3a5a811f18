// SPDX-License-Identifier: MIT
#include "DateTimeUtils.h"

#include "BaseSettings.h"
#include "Clock.h"
#include "StringUtils.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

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

// The longest a duration field holds: it shows hours, minutes and seconds, and no days.
constexpr int64_t LongestFieldSeconds = 86'399;

// A duration typed in words: "15 minutes", "15m", "1 h 30 min", "2 minutes before". The whole text must be one
// or more numbers each with its unit (summed), led by "-" or followed by "before" or "after" at most; anything
// else is not read here, so what was typed as digits and colons keeps its meaning.
struct Worded {
    int64_t seconds; // at most LongestFieldSeconds
    bool negative;
};

std::optional<Worded> ReadWords(std::string_view text)
{
    static constexpr std::pair<std::string_view, int64_t> Units[] = {
        {"h", 3600},    {"hr", 3600},    {"hour", 3600}, {"hours", 3600}, {"m", 60},     {"min", 60},
        {"minute", 60}, {"minutes", 60}, {"s", 1},       {"sec", 1},      {"second", 1}, {"seconds", 1},
    };
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    size_t pos = 0;
    const auto skipSpaces = [&] {
        while (pos < text.size() && isSpace(text[pos]))
            ++pos;
    };
    const auto readWord = [&] {
        std::string word;
        for (; pos < text.size() && isLetter(text[pos]); ++pos)
            word += static_cast<char>(text[pos] | 0x20); // ASCII letters only: any case
        return word;
    };

    skipSpaces();
    const bool minus = pos < text.size() && text[pos] == '-';
    if (minus)
        ++pos;
    int64_t total = 0;
    int pairs = 0;
    std::string direction;
    for (skipSpaces(); pos < text.size(); skipSpaces()) {
        if (!direction.empty())
            return std::nullopt; // nothing may follow "before" or "after"
        if (!isDigit(text[pos])) {
            direction = pairs > 0 ? readWord() : std::string();
            if (direction != "before" && direction != "after")
                return std::nullopt;
            continue;
        }
        // More than a field holds is held to the most it holds, so long numbers cannot overflow.
        int64_t number = 0;
        for (; pos < text.size() && isDigit(text[pos]); ++pos)
            number = std::min<int64_t>(number * 10 + (text[pos] - '0'), LongestFieldSeconds + 1);
        skipSpaces();
        const std::string unit = readWord();
        const auto found =
            std::find_if(std::begin(Units), std::end(Units), [&](const auto& u) { return u.first == unit; });
        if (found == std::end(Units))
            return std::nullopt;
        total = std::min(total + number * found->second, LongestFieldSeconds);
        ++pairs;
    }
    if (pairs == 0 || (minus && !direction.empty()))
        return std::nullopt;
    return Worded{total, minus || direction == "before"};
}

} // namespace

std::string ToShortTimeFormat(Ticks timeOfDay)
{
    const auto parts = Split(AsTimeOfDay(timeOfDay));
    if (UseTwentyFourHourClock)
        return Printf("%d:%02d", parts.hours, parts.minutes);
    return Printf("%d:%02d %s", TwelveHour(parts.hours), parts.minutes, Designator(parts.hours));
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
    // Words are read by their units; the sign counts only in a field that allows one.
    if (const auto words = ReadWords(text))
        return seconds(words->negative && allowNegative ? -words->seconds : words->seconds);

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
