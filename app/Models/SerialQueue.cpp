// SPDX-License-Identifier: MIT
#include "SerialQueue.h"

namespace Chimora {

// The thread starts in the initializer list; _thread is declared last, so the mutex, condition,
// queue and counters that Loop uses are built before it runs.
SerialQueue::SerialQueue() : _thread(&SerialQueue::Loop, this) {}

SerialQueue::~SerialQueue()
{
    Stop();
}

void SerialQueue::Post(std::function<void()> work)
{
    {
        std::lock_guard lock(_mutex);
        if (_stopping)
            return;
        _queue.push_back(std::move(work));
        ++_posted;
    }
    _changed.notify_all();
}

void SerialQueue::Drain()
{
    std::unique_lock lock(_mutex);
    // Only work posted before this call is awaited. _finished also ends the wait once the loop has
    // returned.
    const auto target = _posted;
    _changed.wait(lock, [&] { return _done >= target || _finished; });
}

void SerialQueue::Stop()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _changed.notify_all();
    // A task that calls Stop runs on the queue's own thread, which cannot join itself. A second
    // Stop, as from the destructor, finds the thread no longer joinable.
    if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id())
        _thread.join();
}

void SerialQueue::Loop()
{
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(_mutex);
            _changed.wait(lock, [this] { return _stopping || !_queue.empty(); });
            // The queue is empty here only once stopping, so work already queued still runs before
            // the thread ends.
            if (_queue.empty()) {
                _finished = true;
                _changed.notify_all();
                return;
            }
            work = std::move(_queue.front());
            _queue.pop_front();
        }
        // The task runs outside the lock, so it may Post to this same queue.
        try {
            work();
        } catch (...) {
            // Each task reports its own failures; one that escapes must not end the queue.
        }
        {
            std::lock_guard lock(_mutex);
            // A task that threw is still counted, so Drain does not wait forever.
            ++_done;
        }
        _changed.notify_all();
    }
}

} // namespace Chimora
