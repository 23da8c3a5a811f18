/*
 * The timer thread moves due work from _pending, ordered by deadline, into the _ready queue, and
 * the worker threads pop and run it. _mutex guards every shared container. _pending is keyed by
 * deadline and handle, so equal deadlines run in scheduling order. _deadlines maps a handle back
 * to its key for Cancel. The timer thread blocks in poll on an eventfd and a CLOCK_REALTIME
 * timerfd. Wake writes to the eventfd and is called by Schedule, clock changes and Stop.
 */
#include "TimerService.h"

#include "Clock.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace Chimora {

TimerService::TimerService(unsigned workers)
{
    // Both descriptors are non-blocking, so draining them after poll can never stall the timer
    // thread.
    _timerFd = ::timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    _wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (_timerFd < 0 || _wakeFd < 0)
        throw std::system_error(errno, std::generic_category(), "Could not create the alert timer");
    // A changed clock wakes the loop, so due work is re-checked against the new Clock::Now.
    _clockSubscription = Clock::SubscribeChanged([this] { Wake(); });
    _timerThread = std::thread(&TimerService::TimerLoop, this);
    // At least one worker runs even when zero are requested.
    for (unsigned i = 0; i < std::max(1u, workers); ++i)
        _workers.emplace_back(&TimerService::WorkerLoop, this);
}

TimerService::~TimerService()
{
    // Threads are joined before the clock callback is removed and the descriptors are closed, so
    // nothing still polls or writes to a closed descriptor.
    Stop();
    Clock::UnsubscribeChanged(_clockSubscription);
    ::close(_timerFd);
    ::close(_wakeFd);
}

TimerService& TimerService::Default()
{
    static TimerService service;
    return service;
}

TimerService::Handle TimerService::Schedule(LocalDateTime deadline, std::function<void()> work)
{
    std::lock_guard lock(_mutex);
    // A handle is used up even while stopping; Cancel then reports false for it.
    const Handle handle = ++_lastHandle;
    if (_stopping)
        return handle;
    // The new handle is the largest, so an entry whose deadline ties the current first is not
    // earliest and needs no wake-up.
    const bool earliest = _pending.empty() || Key{deadline, handle} < _pending.begin()->first;
    _pending.emplace(Key{deadline, handle}, std::move(work));
    _deadlines.emplace(handle, deadline);
    // Only a new earliest deadline changes what the timer thread waits for.
    if (earliest)
        Wake();
    return handle;
}

bool TimerService::Cancel(Handle handle)
{
    std::lock_guard lock(_mutex);
    const auto found = _deadlines.find(handle);
    if (found == _deadlines.end())
        return false;
    // Once the timer thread has released work, its _deadlines entry is gone, so Cancel returns
    // false from then on.
    _pending.erase(Key{found->second, handle});
    _deadlines.erase(found);
    return true;
}

size_t TimerService::PendingCount() const
{
    std::lock_guard lock(_mutex);
    return _pending.size();
}

void TimerService::Stop()
{
    {
        std::lock_guard lock(_mutex);
        if (_stopping)
            return;
        _stopping = true;
        // _ready is left as it is: workers still run work that was already released before they
        // exit.
        _pending.clear();
        _deadlines.clear();
    }
    Wake();
    _readyChanged.notify_all();
    if (_timerThread.joinable())
        _timerThread.join();
    for (auto& worker : _workers)
        worker.join();
    _workers.clear();
}

void TimerService::Wake()
{
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(_wakeFd, &one, sizeof one);
}

void TimerService::TimerLoop()
{
    for (;;) {
        std::optional<LocalDateTime> next;
        {
            std::lock_guard lock(_mutex);
            if (_stopping)
                return;
            const auto now = Clock::Now();
            bool released = false;
            // All due entries are released in one pass, in key order.
            while (!_pending.empty() && _pending.begin()->first.deadline <= now) {
                auto node = _pending.extract(_pending.begin());
                _deadlines.erase(node.key().handle);
                _ready.push_back(std::move(node.mapped()));
                released = true;
            }
            if (released)
                _readyChanged.notify_all();
            if (!_pending.empty())
                next = _pending.begin()->first.deadline;
        }

        // While a test holds the clock only a wake-up moves time on; otherwise the timerfd waits for the
        // deadline's instant, and ends early (ECANCELED) when the system clock is set.
        const bool useTimer = next && !Clock::IsOverridden();
        itimerspec spec{};
        if (useTimer) {
            // The instant is split for itimerspec: -0.3 s floors to tv_sec -1 and tv_nsec
            // 700000000, which keeps the nanoseconds non-negative.
            const auto instant = Clock::ToInstant(*next).time_since_epoch();
            const auto secondsPart = std::chrono::floor<std::chrono::seconds>(instant);
            spec.it_value.tv_sec = secondsPart.count();
            spec.it_value.tv_nsec = std::chrono::duration_cast<std::chrono::nanoseconds>(instant - secondsPart).count();
            if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0)
                spec.it_value.tv_nsec = 1; // zero would disarm
        }
        ::timerfd_settime(_timerFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr);

        std::array<pollfd, 2> fds{{{_wakeFd, POLLIN, 0}, {_timerFd, POLLIN, 0}}};
        // Without a timer only the eventfd is polled, with no time limit; EINTR simply goes round
        // the loop again.
        if (::poll(fds.data(), useTimer ? 2 : 1, -1) < 0 && errno != EINTR)
            return;
        uint64_t count;
        // Reading drains the counter, so several Wake calls become one wake-up and the next poll
        // blocks again.
        if (fds[0].revents & POLLIN)
            [[maybe_unused]] const auto read = ::read(_wakeFd, &count, sizeof count);
        if (useTimer && (fds[1].revents & POLLIN))
            [[maybe_unused]] const auto read = ::read(_timerFd, &count, sizeof count); // ECANCELED: clock was set
    }
}

void TimerService::WorkerLoop()
{
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(_mutex);
            _readyChanged.wait(lock, [this] { return _stopping || !_ready.empty(); });
            // A worker exits only once stopping is set and the queue is empty.
            if (_ready.empty())
                return;
            work = std::move(_ready.front());
            _ready.pop_front();
        }
        // Work runs outside the lock, so a long job does not block Schedule or Cancel; it must not
        // throw, because an exception leaving a thread function ends the program.
        work();
    }
}

} // namespace Chimora
