#pragma once

#include "Ticks.h"

#include <chrono>
#include <functional>
#include <optional>

namespace Chimora::Clock {

// The local wall-clock date and time now, from the system clock or from the source a test set.
LocalDateTime Now();
// Replaces the source of Now(); an empty function brings back the system clock.
void SetSource(std::function<LocalDateTime()> source);

// Local wall-clock time of an instant, by the time zone of the process.
LocalDateTime ToLocal(std::chrono::system_clock::time_point instant);
// Whether the wall clock shows this time on its day: false inside the hour skipped when summer time begins.
bool Exists(LocalDateTime time);
// Whether the offset from UTC changes during the local day that contains time.
bool IsTransitionDay(LocalDateTime time);

} // namespace Chimora::Clock
