// SPDX-License-Identifier: MIT
#pragma once

#include "Event.h"
#include "Ticks.h"
#include "UniqueFd.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

struct itimerspec;
struct pollfd;

namespace Chimora {

// One-shot waits until a local wall-clock time, whose work runs on a small worker pool.
//
// One of the service's threads at a time watches the deadlines: it sleeps until the earliest and nothing else
// wakes it. The thread the deadline wakes runs that work itself and hands the watch to an idle thread first:
// passing the work to another thread instead would add that thread's wake-up to every deadline. On Linux the
// watch waits on a timerfd set to the deadline's instant on CLOCK_REALTIME, so a wait ends at the right
// wall-clock time after a suspend, and a clock set by hand re-arms it at once. While a test holds the clock,
// the watch waits for the test to move it instead. Without a timerfd or a wake-up descriptor it still meets
// every deadline, by waiting in steps of at most a second.
//
// A clock that is set (stepped back or forward, or past a suspend) is reported to the ClockStepped
// subscribers, on a worker, after the waits it made due were released: times computed from the old reading are
// wrong, and only their owners can compute them again. The timerfd's cancel on a clock set tells of a step at
// once; a jump of the wall clock against the monotonic one, seen at the next look, tells of any other (a clock
// faked inside the process).
class TimerService {
public:
    using Handle = uint64_t;

    // The system calls the service makes, so that a test can make them fail.
    struct SystemCalls {
        std::function<int(unsigned initial, int flags)> EventFd;
        std::function<int(int clock, int flags)> TimerFdCreate;
        std::function<int(int fd, int flags, const itimerspec* value, itimerspec* old)> TimerFdSetTime;
        std::function<int(pollfd* fds, unsigned long count, int timeoutMs)> Poll;
        std::function<long(int fd, void* buffer, unsigned long size)> Read;
        std::function<std::thread(std::function<void()>)> StartThread;

        static SystemCalls Real();
    };

    explicit TimerService(unsigned workers = 4, SystemCalls calls = SystemCalls::Real());
    ~TimerService();
    TimerService(const TimerService&) = delete;
    TimerService& operator=(const TimerService&) = delete;

    // The service the alerts use: the one the program installed, or, with none installed (tools, benches),
    // one of its own made on first use.
    static TimerService& Default();
    // Installs the program's service for Default(); nullptr goes back to the built-in one.
    static void Install(TimerService* service);

    // Runs work on a worker once the wall clock reaches deadline (at once when it has already).
    Handle Schedule(LocalDateTime deadline, std::function<void()> work);
    // The same, and runs ahead on a worker lead before the deadline (at once when that has passed), so that
    // work finds ready what it needs. One wait: ahead is left out when the deadline itself has passed by the
    // time it would run, and a cancel drops both while they are pending.
    Handle Schedule(LocalDateTime deadline, std::function<void()> work, Ticks lead, std::function<void()> ahead);
    // Drops a pending wait; its work never runs. False when it already ran, is running or is unknown.
    bool Cancel(Handle handle);
    size_t PendingCount() const;
    // Runs handler on a worker each time the wall clock is seen to have been set.
    int SubscribeClockStepped(std::function<void()> handler);
    void UnsubscribeClockStepped(int id);
    // Ends the service's threads; pending waits are dropped, work released or running is finished first.
    void Stop();

private:
    // A pending wait sits in a slot of _waits, which a handle names; the order of the deadlines is a binary heap
    // of small entries beside it. A cancel frees the slot at once and leaves its heap entry to be skipped when it
    // comes up: arming or re-arming thousands of alerts then costs no node per wait and no search.
    struct Entry {
        LocalDateTime deadline;
        Handle handle; // also the order among equal deadlines: handles grow with each wait
    };
    struct Wait {
        std::function<void()> work;
        std::function<void()> ahead; // runs first, at the entry's deadline; then the wait is keyed by due
        LocalDateTime due;
        Handle handle = 0; // 0 while the slot is free
    };
    static constexpr unsigned SlotBits = 24;
    static constexpr Handle SlotMask = (Handle{1} << SlotBits) - 1;

    Handle AddWaitLocked(LocalDateTime first, Wait wait);
    Wait* FindLocked(Handle handle);
    void FreeLocked(Wait& wait);
    void PushLocked(Entry entry);
    // The earliest entry of a live wait, after dropping those of waits already gone; nullptr when none is left.
    const Entry* EarliestLocked();
    void PopEarliestLocked();
    // Rebuilds the heap without the entries of waits gone, once they outnumber the live ones.
    void CompactLocked();

    void ThreadLoop();
    // Watches the deadlines until work is due or the service stops, then gives the watch up. True when work was
    // set to the first piece of work released, for the caller to run; the rest are left for the other threads.
    bool Watch(std::function<void()>& work);
    // One look at the deadlines and one wait; none while the watch goes on, else what Watch returns.
    std::optional<bool> WatchStep(std::function<void()>& work);
    void WaitForWake(std::optional<LocalDateTime> next);
    // Whether the wall clock moved against the monotonic clock since the last look; the watching thread's own.
    bool WallClockJumped();
    void NoteClockStep();
    void Backoff();
    static void RunWork(std::function<void()>& work) noexcept;
    void Wake();
    // Asks the watching thread to look again: the request is made under the lock, the signal after it.
    void RequestWakeLocked();
    void SignalWake();
    // Wakes one thread for each piece of work made ready or watch given up; the caller has let go of the lock.
    void WakeWorkers(size_t ready);
    // Logs a failed call once until the same call succeeds again.
    void ReportFailure(const char* call, int error);
    void ReportSuccess(const char* call);

    SystemCalls _calls;
    const unsigned _workerCount;
    mutable std::mutex _mutex;
    std::vector<Wait> _waits;
    std::vector<uint32_t> _freeSlots;
    std::vector<Entry> _heap; // a heap with the earliest entry at the front
    size_t _live = 0;         // waits pending
    std::deque<std::function<void()>> _ready;
    std::condition_variable _readyChanged;
    std::condition_variable _wakeChanged; // for a watch that has no wake-up descriptor
    bool _wakeRequested = false;
    bool _watched = false; // a thread watches the deadlines
    Handle _lastSerial = 0;
    bool _stopping = false;
    bool _clockStepped = false; // seen, and not yet reported

    Event<> _clockSteppedEvent;
    int _clockStepSubscription = 0;
    // The wall clock less the monotonic one, and the monotonic time, at the last look on the real clock.
    std::optional<std::chrono::nanoseconds> _wallOffset;
    std::chrono::steady_clock::time_point _lastLook;

    UniqueFd _timerFd;
    UniqueFd _wakeFd;
    std::vector<std::string_view> _failing; // calls whose failure is logged; the watching thread's own
    int _clockSubscription = 0;
    std::vector<std::thread> _threads; // the workers and one more, so that one can watch while all work
};

} // namespace Chimora
