// SPDX-License-Identifier: MIT
#pragma once

#include "Clock.h"

#include <chrono>
#include <mutex>

namespace Chimora::Support {

// A local date-time from its parts, for readable fixtures.
inline LocalDateTime At(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0)
{
    using namespace std::chrono;
    return local_days{std::chrono::year{year} / month / day} + hours(hour) + minutes(minute) + seconds(second);
}

// Holds Clock::Now() at a time the test chooses, until the object goes.
class FakeClock {
public:
    explicit FakeClock(LocalDateTime now) : _now(now)
    {
        Clock::SetSource([this] {
            std::lock_guard lock(_mutex);
            return _now;
        });
    }
    ~FakeClock() { Clock::SetSource(nullptr); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void Set(LocalDateTime now)
    {
        {
            std::lock_guard lock(_mutex);
            _now = now;
        }
        Clock::NotifyChanged();
    }

    // Moves the clock as when the system clock is set by hand, rather than as time passing.
    void Step(LocalDateTime now)
    {
        Set(now);
        Clock::NotifyStepped();
    }

    LocalDateTime Now()
    {
        std::lock_guard lock(_mutex);
        return _now;
    }

private:
    std::mutex _mutex;
    LocalDateTime _now;
};

} // namespace Chimora::Support
