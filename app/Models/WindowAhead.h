// SPDX-License-Identifier: MIT
#pragma once

#include "AlertItem.h"
#include "DateTimeUtils.h"

namespace Chimora::WindowAhead {

using DateTimeUtils::TimesOfWindowOn;
using DateTimeUtils::WindowTimes;

// When the alert is on and its lists hold no time after now for a timer it uses, replaces the lists by their
// times still to come followed by the windows ahead, up to the first window with such a time. The lists hold
// only one day's window, so without this an alert would fall silent from the second day of a run.
// Returns whether the lists were replaced.
bool ExtendIfSpent(AlertItem& alert, LocalDateTime now);

} // namespace Chimora::WindowAhead
