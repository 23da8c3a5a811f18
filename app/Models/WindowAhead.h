// SPDX-License-Identifier: MIT
#pragma once

#include "AlertItem.h"
#include "Ticks.h"

#include <chrono>
#include <vector>

namespace Chimora::WindowAhead {

// The alert and reminder times of the window that begins on one day, by the same rules as today's lists.
struct WindowTimes {
    std::vector<LocalDateTime> alerts;
    std::vector<LocalDateTime> reminders;
};

// Empty when the alert is off or the day's weekday is not selected.
WindowTimes TimesOfWindowOn(const AlertItem& alert, std::chrono::local_days day);

// When the alert is on and its lists hold no time after now for a timer it uses, replaces the lists by their
// times still to come followed by the windows ahead, up to the first window with such a time. The lists hold
// only one day's window, so without this an alert would fall silent from the second day of a run.
// Returns whether the lists were replaced.
bool ExtendIfSpent(AlertItem& alert, LocalDateTime now);

} // namespace Chimora::WindowAhead
