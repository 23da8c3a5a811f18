// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <memory>

namespace Chimora {

// A token that a pending wait observes; cancelling the source ends the wait without running its work.
class CancellationSource {
public:
    CancellationSource() : _cancelled(std::make_shared<std::atomic<bool>>(false)) {}

    void Cancel() { _cancelled->store(true); }
    bool IsCancellationRequested() const { return _cancelled->load(); }
    // The token shares the source's state and stays valid after the source is replaced.
    std::shared_ptr<const std::atomic<bool>> Token() const { return _cancelled; }

private:
    std::shared_ptr<std::atomic<bool>> _cancelled;
};

} // namespace Chimora
