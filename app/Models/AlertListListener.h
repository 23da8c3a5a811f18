// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <exception>
#include <memory>

namespace Chimora {

class AlertItem;

// Told of every change of the alert list, one call at a time and in the order of the changes, on the thread
// that made the change. A listener must not change the list from inside a call (a UI adapter posts instead).
struct AlertListListener {
    virtual ~AlertListListener() = default;
    virtual void OnInserted(int row, const std::shared_ptr<AlertItem>& alert) = 0;
    virtual void OnRemoved(int row) = 0;
    // Also when a record is replaced by itself: everything shown for it is to be read again.
    virtual void OnReplaced(int row, const std::shared_ptr<AlertItem>& alert) = 0;
    // After each change, after loading and after a minute tick that touched an alert: the badge and the tray
    // menu follow the list, and "has alerts" is count > 0.
    virtual void OnCountChanged(size_t count) = 0;
    // A save failed in a way the database did not report itself.
    virtual void OnSaveFailed(const std::exception&) {}
};

} // namespace Chimora
