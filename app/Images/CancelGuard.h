// SPDX-License-Identifier: MIT
#pragma once

#include <mutex>
#include <utility>

namespace Chimora {

// Lets an owner walk away from work it started without waiting for it: the work runs each step that reaches
// outside itself (a settings write, a call to its owner) through Run, and once the owner has cancelled no such
// step starts. Cancel waits only for a step under way, which is short, never for the work.
class CancelGuard {
public:
    // Runs step unless cancelled; true when it ran.
    template <class Step> bool Run(Step&& step) const
    {
        std::lock_guard lock(_mutex);
        if (_cancelled)
            return false;
        std::forward<Step>(step)();
        return true;
    }
    bool Cancelled() const
    {
        std::lock_guard lock(_mutex);
        return _cancelled;
    }
    void Cancel()
    {
        std::lock_guard lock(_mutex);
        _cancelled = true;
    }

private:
    mutable std::mutex _mutex;
    bool _cancelled = false;
};

} // namespace Chimora
