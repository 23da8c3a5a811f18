// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace Chimora::SleepUtils {

// Execution states: they select whether the sleep inhibitor is held.
inline constexpr std::uint32_t EsContinuous = 0x80000000;
inline constexpr std::uint32_t EsSystemRequired = 0x00000001;

// Keeps the computer from going to sleep until AllowSleep; the screen may still turn off. Where the desktop
// offers no way to do so, the failure is logged and the program goes on.
void PreventSleep();
void AllowSleep();

// A continuous state with EsSystemRequired holds a sleep
// inhibitor for the whole process (the desktop portal's, else logind's) and a continuous state without it
// releases that inhibitor. Returns the previous state.
std::uint32_t SetThreadExecutionState(std::uint32_t state);

} // namespace Chimora::SleepUtils
