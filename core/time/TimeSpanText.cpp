// SPDX-License-Identifier: MIT
#include "TimeSpanText.h"

#include <cstdio>
#include <limits>

namespace Chimora::TimeSpanText {
namespace {

constexpr int64_t TicksPerSecond = 10'000'000;
constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;

// Reads between minDigits and maxDigits decimal digits at text[pos].
bool ReadDigits(std::string_view text, size_t& pos, size_t minDigits, size_t maxDigits, int64_t& value,
                size_t* count = nullptr)
{
    size_t n = 0;
    value = 0;
    // The read is greedy up to maxDigits, so a longer run leaves its extra digits for the caller's
    // next check; eight digits reach at most 99,999,999, which cannot overflow.
    while (pos < text.size() && n < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++n;
    }
    // count lets Parse scale a short fraction.
    if (count)
        *count = n;
    return n >= minDigits;
}

bool Expect(std::string_view text, size_t& pos, char c)
{
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

std::string Format(Ticks value)
{
    // Work on the magnitude as unsigned so the most negative value does not overflow.
    const bool negative = value.count() < 0;
    // For the most negative count, 0 minus its unsigned cast is 2^63, which fits.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value.count()) : value.count();
    // For 90,061.5 seconds: days 1, seconds 3,661 and fraction 5,000,000, printed as
    // "1.01:01:01.5000000".
    const uint64_t days = magnitude / TicksPerDay;
    const uint64_t inDay = magnitude % TicksPerDay;
    const uint64_t seconds = inDay / TicksPerSecond;
    const uint64_t fraction = inDay % TicksPerSecond;

    char buffer[64];
    int length = 0;
    if (negative)
        buffer[length++] = '-';
    if (days > 0)
        length +=
            std::snprintf(buffer + length, sizeof buffer - length, "%llu.", static_cast<unsigned long long>(days));
    length +=
        std::snprintf(buffer + length, sizeof buffer - length, "%02u:%02u:%02u", static_cast<unsigned>(seconds / 3600),
                      static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
    if (fraction > 0)
        length += std::snprintf(buffer + length, sizeof buffer - length, ".%07u", static_cast<unsigned>(fraction));
    return std::string(buffer, length);
}

std::optional<Ticks> Parse(std::string_view text)
{
    size_t pos = 0;
    const bool negative = Expect(text, pos, '-');

    int64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
    const size_t start = pos;
    // Up to eight digits are read before it is known whether they are days or hours.
    if (!ReadDigits(text, pos, 1, 8, days))
        return std::nullopt;
    if (Expect(text, pos, '.')) {
        if (!ReadDigits(text, pos, 1, 2, hours))
            return std::nullopt;
    } else {
        // No day part: what was read is the hours.
        if (pos - start > 2)
            return std::nullopt;
        hours = days;
        days = 0;
    }
    if (!Expect(text, pos, ':') || !ReadDigits(text, pos, 2, 2, minutes) || !Expect(text, pos, ':') ||
        !ReadDigits(text, pos, 2, 2, seconds))
        return std::nullopt;
    if (Expect(text, pos, '.')) {
        size_t digits = 0;
        if (!ReadDigits(text, pos, 1, 7, fraction, &digits))
            return std::nullopt;
        // Scales the fraction to seven places: ".5" reads 5 and becomes 5,000,000 ticks.
        for (; digits < 7; ++digits)
            fraction *= 10;
    }
    // The day limit keeps the tick count inside 64 bits.
    if (pos != text.size() || days > 10'675'198 || hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;

    const int64_t ticks = days * TicksPerDay + ((hours * 60 + minutes) * 60 + seconds) * TicksPerSecond + fraction;
    // "-00:00:00" gives zero, which Format writes without a sign.
    return Ticks(negative ? -ticks : ticks);
}

} // namespace Chimora::TimeSpanText
