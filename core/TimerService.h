#pragma once

#include "Ticks.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Chimora {

// One-shot waits until a local wall-clock time, whose work runs on a small worker pool.
//
// One timer thread sleeps until the earliest deadline and nothing else wakes it. On Linux it waits on a
// timerfd set to the deadline's instant on CLOCK_REALTIME, so a wait ends at the right wall-clock time after
// a suspend, and a clock set by hand re-arms it at once. While a test holds the clock, the thread waits for the
// test to move it instead.
class TimerService {
public:
    using Handle = uint64_t;

    explicit TimerService(unsigned workers = 4);
    ~TimerService();
    TimerService(const TimerService&) = delete;
    TimerService& operator=(const TimerService&) = delete;

    // The service the alerts use.
    static TimerService& Default();

    // Runs work on a worker once the wall clock reaches deadline (at once when it has already).
    Handle Schedule(LocalDateTime deadline, std::function<void()> work);
    // Drops a pending wait; its work never runs. False when it already ran, is running or is unknown.
    bool Cancel(Handle handle);
    size_t PendingCount() const;
    // Ends the timer thread and the workers; pending waits are dropped, running work is finished first.
    void Stop();

private:
    struct Key {
        LocalDateTime deadline;
        Handle handle;
        auto operator<=>(const Key&) const = default;
    };

    void TimerLoop();
    void WorkerLoop();
    void Wake();

    mutable std::mutex _mutex;
    std::map<Key, std::function<void()>> _pending;
    std::unordered_map<Handle, LocalDateTime> _deadlines;
    std::deque<std::function<void()>> _ready;
    std::condition_variable _readyChanged;
    Handle _lastHandle = 0;
    bool _stopping = false;

    int _timerFd = -1;
    int _wakeFd = -1;
    int _clockSubscription = 0;
    std::thread _timerThread;
    std::vector<std::thread> _workers;
};

} // namespace Chimora
