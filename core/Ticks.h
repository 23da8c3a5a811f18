#pragma once

#include "LogValue.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Chimora {

// Durations and times of day count 100-nanosecond ticks; a local date-time is wall-clock time in the same unit.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
using LocalDateTime = std::chrono::local_time<Ticks>;

namespace TimeSpanText {

// The constant form: [-][d.]hh:mm:ss[.fffffff], days only when there is at least one, the fraction only when
// there is one (always seven digits).
std::string Format(Ticks value);
// Reads the constant form back; the fraction may have one to seven digits. Anything else gives none.
std::optional<Ticks> Parse(std::string_view text);

} // namespace TimeSpanText

// Date-times in the log read "2025-06-03 12:15:00".
template <>
struct LogValueOf<LocalDateTime> {
    static LogValue Get(const LocalDateTime& time);
};

} // namespace Chimora
