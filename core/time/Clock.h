// SPDX-License-Identifier: MIT
#pragma once

#include "Ticks.h"

#include <chrono>
#include <functional>
#include <optional>

namespace Chimora::Clock {

// The local wall-clock date and time now, from the system clock or from the source a test set. While the clock
// shows a time of an hour it repeats (summer time ends) the second time, Now() stays at the last moment of the
// first pass: a repeated time means its first occurrence, so it is neither ahead again nor met twice.
LocalDateTime Now();
// What Now() reads at an instant on the system clock.
LocalDateTime ToScheduleTime(std::chrono::system_clock::time_point instant);
// Replaces the source of Now(); an empty function brings back the system clock.
void SetSource(std::function<LocalDateTime()> source);

// Tells the subscribers that the clock moved other than by its own ticking (a test set it; the system clock
// was set). Subscribers run on the calling thread.
void NotifyChanged();
int SubscribeChanged(std::function<void()> handler);
void UnsubscribeChanged(int id);
// Tells the subscribers that the wall clock was set (stepped) rather than having run to where it is: times
// computed from its old reading are wrong. A test raises it when it moves its clock so; the timer service, which
// sees the system clock set by itself, listens and tells its own subscribers. Subscribers run on the calling
// thread.
void NotifyStepped();
int SubscribeStepped(std::function<void()> handler);
void UnsubscribeStepped(int id);
// Whether Now() comes from a source a test set rather than from the system clock.
bool IsOverridden();

// Local wall-clock time of an instant, by the time zone of the process.
LocalDateTime ToLocal(std::chrono::system_clock::time_point instant);
// The instant at which the wall clock shows time: for a time it shows twice, the first; for a time it skips, the
// instant after the skip.
std::chrono::system_clock::time_point ToInstant(LocalDateTime time);
// Whether the wall clock shows this time on its day: false inside the hour skipped when summer time begins.
bool Exists(LocalDateTime time);
// Whether the offset from UTC changes during the local day that contains time.
bool IsTransitionDay(LocalDateTime time);

} // namespace Chimora::Clock
