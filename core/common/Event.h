// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Chimora {

// A multicast event. Subscribing replaces the handler list as a whole, so raising (on any thread) works on
// a snapshot and never blocks a subscriber; handlers run one after the other on the raising thread.
//
// Once Unsubscribe has returned, the handler is never called again and no other thread is still inside it,
// so its subscriber may go at once. Unsubscribe waits for a call of that handler running on another thread;
// called from inside a handler on the raising thread it does not wait for its own call. So never unsubscribe
// while holding a lock that the handler takes.
template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    int Subscribe(Handler handler)
    {
        std::lock_guard lock(_mutex);
        auto next = _handlers ? std::make_shared<List>(*_handlers) : std::make_shared<List>();
        next->push_back(std::make_shared<Entry>(++_lastId, std::move(handler)));
        _handlers = std::move(next);
        return _lastId;
    }

    void Unsubscribe(int id)
    {
        std::unique_lock lock(_mutex);
        if (!_handlers)
            return;
        const auto found =
            std::find_if(_handlers->begin(), _handlers->end(), [id](const auto& e) { return e->id == id; });
        if (found == _handlers->end())
            return;
        const std::shared_ptr<Entry> entry = *found;
        // The last handler leaves no list behind: an event nobody listens to holds nothing.
        if (_handlers->size() == 1) {
            _handlers = nullptr;
        } else {
            auto next = std::make_shared<List>(*_handlers);
            next->erase(next->begin() + (found - _handlers->begin()));
            _handlers = std::move(next);
        }
        entry->removed = true;
        const auto self = std::this_thread::get_id();
        _callEnded.wait(lock, [&] {
            return std::all_of(entry->callers.begin(), entry->callers.end(), [&](auto t) { return t == self; });
        });
    }

    bool HasSubscribers() const
    {
        std::lock_guard lock(_mutex);
        return _handlers && !_handlers->empty();
    }

    void Raise(Args... args) const
    {
        std::shared_ptr<const List> handlers;
        {
            std::lock_guard lock(_mutex);
            handlers = _handlers;
        }
        if (!handlers)
            return;
        for (const auto& entry : *handlers) {
            {
                // A handler removed after the snapshot was taken is skipped: its subscriber may be gone.
                std::lock_guard lock(_mutex);
                if (entry->removed)
                    continue;
                entry->callers.push_back(std::this_thread::get_id());
            }
            Call call{*this, *entry};
            entry->handler(args...);
        }
    }

private:
    struct Entry {
        Entry(int id, Handler handler) : id(id), handler(std::move(handler)) {}
        const int id;
        const Handler handler;
        // Guarded by the event's mutex.
        bool removed = false;
        std::vector<std::thread::id> callers; // one element per call in progress
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    // Ends a call, also when the handler throws.
    struct Call {
        const Event& event;
        Entry& entry;
        ~Call()
        {
            std::lock_guard lock(event._mutex);
            const auto self = std::find(entry.callers.begin(), entry.callers.end(), std::this_thread::get_id());
            entry.callers.erase(self);
            event._callEnded.notify_all();
        }
    };

    mutable std::mutex _mutex;
    mutable std::condition_variable _callEnded;
    std::shared_ptr<const List> _handlers;
    int _lastId = 0;
};

} // namespace Chimora
