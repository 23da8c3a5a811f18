// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Chimora {

// Runs posted work one item at a time, in posting order, on a thread of its own.
class SerialQueue {
public:
    SerialQueue();
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void Post(std::function<void()> work);
    // Returns once everything posted before the call has run.
    void Drain();
    // Runs what is queued, then ends the thread; later posts are dropped.
    void Stop();

private:
    void Loop();

    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<std::function<void()>> _queue;
    unsigned long long _posted = 0;
    unsigned long long _done = 0;
    bool _stopping = false;
    bool _finished = false;
    std::thread _thread;
};

} // namespace Chimora
