#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace Chimora {

// One replaceable handler that any thread may call: a caller takes the current one and calls it outside the
// lock, so replacing it never waits for a call in progress.
template <class Handler>
class HandlerSlot {
public:
    void Set(Handler handler)
    {
        std::lock_guard lock(_mutex);
        _handler = handler ? std::make_shared<const Handler>(std::move(handler)) : nullptr;
    }

    std::shared_ptr<const Handler> Get() const
    {
        std::lock_guard lock(_mutex);
        return _handler;
    }

private:
    mutable std::mutex _mutex;
    std::shared_ptr<const Handler> _handler;
};

} // namespace Chimora
