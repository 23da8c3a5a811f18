// SPDX-License-Identifier: MIT
#include "TimerService.h"

#include "Clock.h"
#include "Log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

using namespace std::chrono;

namespace Chimora {
namespace {

// How long the watching thread waits blind (without a timerfd or a wake-up descriptor) before it looks at the
// clock again: short enough that a deadline, a suspend or a clock change is noticed within it.
constexpr auto LongestBlindWait = milliseconds(1000);
// How long it rests after a failure, so that a failure that repeats does not spin.
constexpr auto FailureRest = milliseconds(100);

template <class Action> void Quietly(Action&& action) noexcept
{
    try {
        action();
    } catch (...) {
    }
}

// A failure that reached the top of a thread is logged there, and logging it must not end the thread either.
void LogEscaped(std::string_view messageTemplate, std::exception_ptr failure) noexcept
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        Quietly([&] { Log::Error(e, messageTemplate); });
    } catch (...) {
        Quietly([&] { Log::Error(messageTemplate); });
    }
}

} // namespace

TimerService::SystemCalls TimerService::SystemCalls::Real()
{
    return {
        .EventFd = [](unsigned initial, int flags) { return ::eventfd(initial, flags); },
        .TimerFdCreate = [](int clock, int flags) { return ::timerfd_create(clock, flags); },
        .TimerFdSetTime = [](int fd, int flags, const itimerspec* value,
                             itimerspec* old) { return ::timerfd_settime(fd, flags, value, old); },
        .Poll = [](pollfd* fds, unsigned long count, int timeoutMs) { return ::poll(fds, count, timeoutMs); },
        .Read = [](int fd, void* buffer, unsigned long size) { return static_cast<long>(::read(fd, buffer, size)); },
        .StartThread = [](std::function<void()> body) { return std::thread(std::move(body)); },
    };
}

TimerService::TimerService(unsigned workers, SystemCalls calls)
    : _calls(std::move(calls)), _workerCount(std::max(1u, workers))
{
    // Either descriptor may be missing: the watching thread then waits in bounded steps instead.
    _wakeFd = UniqueFd(_calls.EventFd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!_wakeFd)
        ReportFailure("eventfd", errno);
    _timerFd = UniqueFd(_calls.TimerFdCreate(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK));
    if (!_timerFd)
        ReportFailure("timerfd_create", errno);

    _clockSubscription = Clock::SubscribeChanged([this] { Wake(); });
    _clockStepSubscription = Clock::SubscribeStepped([this] { NoteClockStep(); });
    try {
        for (unsigned i = 0; i <= _workerCount; ++i)
            _threads.push_back(_calls.StartThread([this] { ThreadLoop(); }));
    } catch (...) {
        // A service that could not start leaves no thread running and no subscription pointing at it.
        Stop();
        Clock::UnsubscribeChanged(_clockSubscription);
        Clock::UnsubscribeStepped(_clockStepSubscription);
        throw;
    }
}

TimerService::~TimerService()
{
    Stop();
    Clock::UnsubscribeChanged(_clockSubscription);
    Clock::UnsubscribeStepped(_clockStepSubscription);
}

int TimerService::SubscribeClockStepped(std::function<void()> handler)
{
    return _clockSteppedEvent.Subscribe(std::move(handler));
}

void TimerService::UnsubscribeClockStepped(int id)
{
    _clockSteppedEvent.Unsubscribe(id);
}

void TimerService::NoteClockStep()
{
    {
        std::lock_guard lock(_mutex);
        _clockStepped = true;
        RequestWakeLocked();
    }
    SignalWake();
}

bool TimerService::WallClockJumped()
{
    const auto look = steady_clock::now();
    const auto offset = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()) -
                        duration_cast<nanoseconds>(look.time_since_epoch());
    const auto previous = std::exchange(_wallOffset, offset);
    const auto since = look - std::exchange(_lastLook, look);
    if (!previous)
        return false;
    // Time synchronisation slews the wall clock by at most 0.05 %, which this allows twice over; a step, or a
    // suspend (the monotonic clock stands still through it), moves it at once.
    const auto allowed = duration_cast<nanoseconds>(milliseconds(500) + since / 1000);
    const auto moved = offset - *previous;
    return moved > allowed || moved < -allowed;
}

namespace {
std::atomic<TimerService*> InstalledService{nullptr};
} // namespace

TimerService& TimerService::Default()
{
    if (auto* installed = InstalledService.load(std::memory_order_acquire))
        return *installed;
    static TimerService service;
    return service;
}

void TimerService::Install(TimerService* service)
{
    InstalledService.store(service, std::memory_order_release);
}

TimerService::Handle TimerService::Schedule(LocalDateTime deadline, std::function<void()> work)
{
    return Schedule(deadline, std::move(work), Ticks::zero(), nullptr);
}

TimerService::Handle TimerService::Schedule(LocalDateTime deadline, std::function<void()> work, Ticks lead,
                                            std::function<void()> ahead)
{
    bool earliest = false;
    Handle handle = 0;
    {
        std::lock_guard lock(_mutex);
        if (_stopping)
            return ++_lastSerial << SlotBits; // names no slot: cancelling it finds nothing
        const LocalDateTime first = ahead ? deadline - std::max(lead, Ticks::zero()) : deadline;
        // Only a new earliest deadline changes what the watching thread waits for; among equal deadlines the
        // older wait goes first.
        const Entry* top = EarliestLocked();
        earliest = !top || first < top->deadline;
        handle = AddWaitLocked(first, Wait{std::move(work), std::move(ahead), deadline});
        if (earliest)
            RequestWakeLocked();
    }
    if (earliest)
        SignalWake();
    return handle;
}

bool TimerService::Cancel(Handle handle)
{
    std::lock_guard lock(_mutex);
    Wait* wait = FindLocked(handle);
    if (!wait)
        return false;
    FreeLocked(*wait);
    CompactLocked();
    return true;
}

size_t TimerService::PendingCount() const
{
    std::lock_guard lock(_mutex);
    return _live;
}

TimerService::Handle TimerService::AddWaitLocked(LocalDateTime first, Wait wait)
{
    // Room is made first, so that once the slot is taken nothing can fail; the free list always has room for
    // every slot, so that freeing one never allocates.
    if (_heap.size() == _heap.capacity())
        _heap.reserve(std::max<size_t>(64, _heap.capacity() * 2));
    uint32_t slot = 0;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        if (_waits.size() > SlotMask)
            throw std::length_error("Too many timer waits");
        if (_waits.size() == _waits.capacity()) {
            const size_t room = std::max<size_t>(64, _waits.capacity() * 2);
            _freeSlots.reserve(room);
            _waits.reserve(room);
        }
        slot = static_cast<uint32_t>(_waits.size());
        _waits.emplace_back();
    }
    const Handle handle = (++_lastSerial << SlotBits) | slot;
    wait.handle = handle;
    _waits[slot] = std::move(wait);
    ++_live;
    PushLocked(Entry{first, handle});
    return handle;
}

TimerService::Wait* TimerService::FindLocked(Handle handle)
{
    const auto slot = static_cast<size_t>(handle & SlotMask);
    if (handle == 0 || slot >= _waits.size() || _waits[slot].handle != handle)
        return nullptr;
    return &_waits[slot];
}

void TimerService::FreeLocked(Wait& wait)
{
    const auto slot = static_cast<uint32_t>(wait.handle & SlotMask);
    wait.work = nullptr;
    wait.ahead = nullptr;
    wait.handle = 0;
    _freeSlots.push_back(slot);
    --_live;
}

namespace {
// The heap functions keep the greatest element at the front: "greater" is the later deadline.
constexpr auto Later = [](const auto& a, const auto& b) {
    return a.deadline != b.deadline ? a.deadline > b.deadline : a.handle > b.handle;
};
} // namespace

void TimerService::PushLocked(Entry entry)
{
    _heap.push_back(entry);
    std::push_heap(_heap.begin(), _heap.end(), Later);
}

const TimerService::Entry* TimerService::EarliestLocked()
{
    while (!_heap.empty()) {
        if (FindLocked(_heap.front().handle))
            return &_heap.front();
        PopEarliestLocked();
    }
    return nullptr;
}

void TimerService::PopEarliestLocked()
{
    std::pop_heap(_heap.begin(), _heap.end(), Later);
    _heap.pop_back();
}

void TimerService::CompactLocked()
{
    if (_heap.size() < 64 || _heap.size() < 2 * _live)
        return;
    std::erase_if(_heap, [this](const Entry& entry) { return !FindLocked(entry.handle); });
    std::make_heap(_heap.begin(), _heap.end(), Later);
}

void TimerService::Stop()
{
    {
        std::lock_guard lock(_mutex);
        if (_stopping)
            return;
        _stopping = true;
        _waits.clear();
        _freeSlots.clear();
        _heap.clear();
        _live = 0;
        RequestWakeLocked();
    }
    SignalWake();
    _readyChanged.notify_all();
    for (auto& thread : _threads)
        thread.join();
    _threads.clear();
}

void TimerService::Wake()
{
    {
        std::lock_guard lock(_mutex);
        RequestWakeLocked();
    }
    SignalWake();
}

void TimerService::RequestWakeLocked()
{
    _wakeRequested = true;
}

void TimerService::SignalWake()
{
    // After the lock is let go, so that the watching thread, woken, does not at once wait for it. Neither signal
    // can be missed: the flag is read under the lock, and the eventfd keeps its count until it is read.
    _wakeChanged.notify_all();
    if (_wakeFd) {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(_wakeFd.Get(), &one, sizeof one);
    }
}

void TimerService::WakeWorkers(size_t ready)
{
    // One thread per piece of work: waking them all would send the rest back to sleep for nothing. A thread
    // looks at the queue and the watch before it waits, so neither is left while a thread is free.
    if (ready >= _workerCount) {
        _readyChanged.notify_all();
        return;
    }
    for (size_t i = 0; i < ready; ++i)
        _readyChanged.notify_one();
}

void TimerService::ReportFailure(const char* call, int error)
{
    if (std::find(_failing.begin(), _failing.end(), call) != _failing.end())
        return;
    Quietly([&] {
        Log::Error("Timer call {Call} failed: {Error}", call, std::generic_category().message(error));
        _failing.push_back(call);
    });
}

void TimerService::ReportSuccess(const char* call)
{
    std::erase(_failing, call);
}

void TimerService::ThreadLoop()
{
    std::function<void()> work;
    for (;;) {
        bool run = true;
        {
            std::unique_lock lock(_mutex);
            _readyChanged.wait(lock, [this] { return _stopping || !_ready.empty() || !_watched; });
            if (!_ready.empty()) {
                work = std::move(_ready.front());
                _ready.pop_front();
            } else if (_stopping) {
                return;
            } else {
                _watched = true;
                run = false;
            }
        }
        if (!run)
            run = Watch(work);
        if (run) {
            RunWork(work);
            work = nullptr; // what it holds goes before the next wait
        }
    }
}

bool TimerService::Watch(std::function<void()>& work)
{
    for (;;) {
        try {
            if (const auto given = WatchStep(work))
                return *given;
        } catch (...) {
            // Leaving the watch here would leave later deadlines unserved; log, rest and go on.
            LogEscaped("Timer thread failed; it goes on", std::current_exception());
            Quietly([this] { Backoff(); });
        }
    }
}

std::optional<bool> TimerService::WatchStep(std::function<void()>& work)
{
    std::optional<LocalDateTime> next;
    size_t released = 0;
    bool givenUp = false;
    bool taken = false;
    {
        std::lock_guard lock(_mutex);
        _wakeRequested = false;
        const auto now = Clock::Now();
        if (!Clock::IsOverridden() && WallClockJumped())
            _clockStepped = true;
        while (!_stopping) {
            const Entry* top = EarliestLocked();
            if (!top || top->deadline > now)
                break;
            const Handle handle = top->handle;
            PopEarliestLocked();
            Wait& wait = *FindLocked(handle);
            if (wait.ahead && wait.due > now) {
                // The early part runs now; the wait stays, keyed by its own deadline.
                _ready.push_back(std::exchange(wait.ahead, nullptr));
                PushLocked(Entry{wait.due, handle});
            } else {
                _ready.push_back(std::move(wait.work));
                FreeLocked(wait);
            }
            ++released;
        }
        // After the waits the new reading made due: their owners then compute the rest from it.
        if (_clockStepped && !_stopping) {
            _clockStepped = false;
            _ready.push_back([this] { _clockSteppedEvent.Raise(); });
            ++released;
        }
        givenUp = _stopping || released > 0;
        if (givenUp) {
            _watched = false;
            if (!_ready.empty()) {
                work = std::move(_ready.front());
                _ready.pop_front();
                taken = true;
            }
        } else if (const Entry* top = EarliestLocked()) {
            next = top->deadline;
        }
    }
    if (givenUp) {
        // The rest of the work and the watch each go to a thread of their own; on stop the others are woken
        // by Stop.
        WakeWorkers(released);
        return taken;
    }
    WaitForWake(next);
    return std::nullopt;
}

void TimerService::WaitForWake(std::optional<LocalDateTime> next)
{
    // While a test holds the clock only a wake-up moves time on; otherwise the timerfd waits for the
    // deadline's instant, and ends early (ECANCELED) when the system clock is set.
    const bool onRealClock = next && !Clock::IsOverridden();
    bool timerArmed = false;
    if (_timerFd && _wakeFd) {
        itimerspec spec{};
        if (onRealClock) {
            const auto instant = Clock::ToInstant(*next).time_since_epoch();
            const auto secondsPart = floor<seconds>(instant);
            spec.it_value.tv_sec = secondsPart.count();
            spec.it_value.tv_nsec = duration_cast<nanoseconds>(instant - secondsPart).count();
            if (spec.it_value.tv_sec <= 0 && spec.it_value.tv_nsec == 0)
                spec.it_value.tv_nsec = 1; // zero would disarm
        }
        if (_calls.TimerFdSetTime(_timerFd.Get(), TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) == 0) {
            ReportSuccess("timerfd_settime");
            timerArmed = onRealClock;
        } else {
            ReportFailure("timerfd_settime", errno);
        }
    }
    std::optional<milliseconds> limit;
    if (onRealClock && !timerArmed) {
        const auto left = ceil<milliseconds>(Clock::ToInstant(*next) - system_clock::now());
        limit = std::clamp(left, milliseconds::zero(), LongestBlindWait);
    }

    if (!_wakeFd) {
        std::unique_lock lock(_mutex);
        const auto woken = [this] { return _stopping || _wakeRequested; };
        if (limit)
            _wakeChanged.wait_for(lock, *limit, woken);
        else
            _wakeChanged.wait(lock, woken);
        return;
    }

    std::array<pollfd, 2> fds{{{_wakeFd.Get(), POLLIN, 0}, {_timerFd.Get(), POLLIN, 0}}};
    const int ready = _calls.Poll(fds.data(), timerArmed ? 2 : 1, limit ? static_cast<int>(limit->count()) : -1);
    if (ready < 0) {
        const int error = errno;
        if (error == EINTR)
            return;
        ReportFailure("poll", error);
        Backoff();
        return;
    }
    if ((fds[0].revents | fds[1].revents) & (POLLERR | POLLNVAL)) {
        ReportFailure("poll", EBADF);
        Backoff();
        return;
    }
    ReportSuccess("poll");
    uint64_t count;
    if (fds[0].revents & POLLIN) [[maybe_unused]]
        const auto read = ::read(_wakeFd.Get(), &count, sizeof count);
    if (timerArmed && (fds[1].revents & POLLIN) && _calls.Read(_timerFd.Get(), &count, sizeof count) < 0 &&
        errno == ECANCELED) {
        // The clock was set: the next look reports it.
        std::lock_guard lock(_mutex);
        _clockStepped = true;
    }
}

void TimerService::Backoff()
{
    std::unique_lock lock(_mutex);
    _wakeChanged.wait_for(lock, FailureRest, [this] { return _stopping; });
}

void TimerService::RunWork(std::function<void()>& work) noexcept
{
    try {
        work();
    } catch (...) {
        // One failing piece of work must not take the pool, and every later alert, with it.
        LogEscaped("Timer work failed", std::current_exception());
    }
}

} // namespace Chimora
