#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Chimora {

// A multicast event. Subscribing replaces the handler list as a whole, so raising (on any thread) works on
// a snapshot and never blocks a subscriber; handlers run one after the other on the raising thread.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int Subscribe(Handler handler)
    {
        std::lock_guard lock(_mutex);
        auto next = _handlers ? std::make_shared<List>(*_handlers) : std::make_shared<List>();
        next->emplace_back(++_lastId, std::move(handler));
        _handlers = std::move(next);
        return _lastId;
    }

    void Unsubscribe(int id)
    {
        std::lock_guard lock(_mutex);
        if (!_handlers)
            return;
        auto next = std::make_shared<List>(*_handlers);
        std::erase_if(*next, [id](const auto& entry) { return entry.first == id; });
        _handlers = std::move(next);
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
        if (handlers)
            for (const auto& entry : *handlers)
                entry.second(args...);
    }

private:
    using List = std::vector<std::pair<int, Handler>>;
    mutable std::mutex _mutex;
    std::shared_ptr<const List> _handlers;
    int _lastId = 0;
};

} // namespace Chimora
