// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>

namespace Chimora {

// One weekday of an alert: whether the alert runs on it.
class Day {
public:
    Day() = default;
    Day(const Day& other) : _isEnabled(other.IsEnabled()) {}
    Day& operator=(const Day& other)
    {
        SetIsEnabled(other.IsEnabled());
        return *this;
    }

    bool IsEnabled() const { return _isEnabled.load(std::memory_order_relaxed); }
    void SetIsEnabled(bool value) { _isEnabled.store(value, std::memory_order_relaxed); }
    // The card draws the weekday's chip faded when the alert does not run on it.
    double Opacity() const { return IsEnabled() ? 1.0 : 0.15; }

private:
    std::atomic<bool> _isEnabled{false};
};

} // namespace Chimora
