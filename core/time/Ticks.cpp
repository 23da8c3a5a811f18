// SPDX-License-Identifier: MIT
#include "Ticks.h"

#include <cstdio>
#include <limits>

namespace Chimora {

// The date and time of day come from splitting the value at its midnight, so the hours never reach
// 24.
LogValue LogValueOf<LocalDateTime>::Get(const LocalDateTime& time)
{
    using namespace std::chrono;
    // floor, not a cast, so a time before the epoch still falls on its own day.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    // The fraction of a second is dropped: 12:15:00.9 prints as 12:15:00.
    const hh_mm_ss clock{floor<seconds>(time - day)};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return std::string(text);
}

} // namespace Chimora
