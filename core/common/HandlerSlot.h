// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Chimora {

// One replaceable handler that any thread may call: a caller takes the current one and calls it outside the
// lock. Once Set has returned, no other thread is still inside the handler it replaced, so the handler's owner
// may go at once; Set waits for such a call, but not for one on its own thread (a handler may replace itself).
template <class Handler> class HandlerSlot {
    struct Entry {
        explicit Entry(Handler handler) : handler(std::move(handler)) {}
        const Handler handler;
        std::vector<std::thread::id> callers; // guarded by the slot's mutex; one element per use in progress
    };

public:
    // The handler taken for one call; the slot counts it as in use until the lease goes.
    class Lease {
    public:
        Lease() = default;
        Lease(Lease&& other) noexcept : _slot(std::exchange(other._slot, nullptr)), _entry(std::move(other._entry)) {}
        Lease& operator=(Lease&&) = delete;
        ~Lease()
        {
            if (!_slot || !_entry)
                return;
            std::lock_guard lock(_slot->_mutex);
            auto& callers = _entry->callers;
            callers.erase(std::find(callers.begin(), callers.end(), std::this_thread::get_id()));
            _slot->_released.notify_all();
        }

        explicit operator bool() const { return static_cast<bool>(_entry); }
        const Handler& operator*() const { return _entry->handler; }

    private:
        friend class HandlerSlot;
        Lease(const HandlerSlot* slot, std::shared_ptr<Entry> entry) : _slot(slot), _entry(std::move(entry)) {}
        const HandlerSlot* _slot = nullptr;
        std::shared_ptr<Entry> _entry;
    };

    void Set(Handler handler)
    {
        std::unique_lock lock(_mutex);
        auto old = std::exchange(_entry, handler ? std::make_shared<Entry>(std::move(handler)) : nullptr);
        if (!old)
            return;
        const auto self = std::this_thread::get_id();
        _released.wait(lock, [&] {
            return std::all_of(old->callers.begin(), old->callers.end(), [&](auto t) { return t == self; });
        });
    }

    Lease Get() const
    {
        std::lock_guard lock(_mutex);
        if (!_entry)
            return {};
        _entry->callers.push_back(std::this_thread::get_id());
        return Lease(this, _entry);
    }

private:
    mutable std::mutex _mutex;
    mutable std::condition_variable _released;
    std::shared_ptr<Entry> _entry;
};

} // namespace Chimora
