// SPDX-License-Identifier: MIT
#pragma once

#include "LogValue.h"

#include <chrono>
#include <cstdint>

namespace Chimora {

// Durations and times of day count 100-nanosecond ticks; a local date-time is wall-clock time in the same unit.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
using LocalDateTime = std::chrono::local_time<Ticks>;

// Date-times in the log read "2025-06-03 12:15:00".
template <> struct LogValueOf<LocalDateTime> {
    static LogValue Get(const LocalDateTime& time);
};

} // namespace Chimora
