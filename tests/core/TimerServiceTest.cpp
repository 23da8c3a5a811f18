// SPDX-License-Identifier: MIT
#include "TimerService.h"
#include "Clock.h"
#include "FakeClock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <poll.h>

using namespace Chimora;
using namespace std::chrono;
using Support::At;

namespace {

size_t OpenDescriptors()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

template <class Result, class... Args> std::function<Result(Args...)> Failing(int error, std::function<Result(Args...)>)
{
    return [error](Args...) {
        errno = error;
        return Result(-1);
    };
}

struct FaultCase {
    const char* name;
    void (*inject)(TimerService::SystemCalls& calls);
    // A test clock moves only when the test sets it; the real clock runs by itself.
    bool realClock;
    const char* logged; // nullptr: nothing is logged
};

class TimerFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(TimerFaults, DeadlinesAreStillMetAndStopReturns)
{
    const auto& c = GetParam();
    auto calls = TimerService::SystemCalls::Real();
    c.inject(calls);
    Support::CapturedLog log;
    std::optional<Support::FakeClock> clock;
    if (!c.realClock)
        clock.emplace(At(2025, 6, 3, 12));
    std::atomic<int> ran{0};
    {
        TimerService service(1, calls);
        service.Schedule(Clock::Now() + milliseconds(30), [&] { ++ran; });
        if (clock)
            clock->Set(At(2025, 6, 3, 12, 0, 1));
        EXPECT_TRUE(Support::WaitUntil([&] { return ran == 1; }));
        service.Schedule(Clock::Now() + milliseconds(30), [&] { ++ran; });
        if (clock)
            clock->Set(At(2025, 6, 3, 12, 0, 2));
        EXPECT_TRUE(Support::WaitUntil([&] { return ran == 2; }));
    } // the destructor stops the service: a missing wake-up descriptor must not leave it waiting
    // Logged once, however often the call fails; a call a signal cut short is simply made again.
    if (c.logged)
        EXPECT_EQ(log.CountContaining(c.logged), 1u);
    else
        EXPECT_EQ(log.CountContaining("ERR"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimerFaults,
    testing::Values(FaultCase{"no_eventfd", [](auto& calls) { calls.EventFd = Failing(EMFILE, calls.EventFd); }, false,
                              "ERR Timer call eventfd failed: Too many open files"},
                    FaultCase{"no_eventfd_real_clock",
                              [](auto& calls) { calls.EventFd = Failing(EMFILE, calls.EventFd); }, true,
                              "ERR Timer call eventfd failed: Too many open files"},
                    FaultCase{"no_timerfd",
                              [](auto& calls) { calls.TimerFdCreate = Failing(ENFILE, calls.TimerFdCreate); }, true,
                              "ERR Timer call timerfd_create failed: Too many open files in system"},
                    FaultCase{"timerfd_cannot_be_set",
                              [](auto& calls) { calls.TimerFdSetTime = Failing(EINVAL, calls.TimerFdSetTime); }, true,
                              "ERR Timer call timerfd_settime failed: Invalid argument"},
                    FaultCase{"poll_fails", [](auto& calls) { calls.Poll = Failing(ENOMEM, calls.Poll); }, false,
                              "ERR Timer call poll failed: Cannot allocate memory"},
                    FaultCase{"poll_fails_real_clock", [](auto& calls) { calls.Poll = Failing(ENOMEM, calls.Poll); },
                              true, "ERR Timer call poll failed: Cannot allocate memory"},
                    FaultCase{"poll_interrupted_by_a_signal",
                              [](auto& calls) {
                                  calls.Poll = [real = calls.Poll, first = std::make_shared<std::atomic<bool>>(true)](
                                                   pollfd* fds, unsigned long count, int timeoutMs) {
                                      if (first->exchange(false)) {
                                          errno = EINTR;
                                          return -1;
                                      }
                                      return real(fds, count, timeoutMs);
                                  };
                              },
                              false, nullptr},
                    FaultCase{"poll_reports_a_bad_descriptor",
                              [](auto& calls) {
                                  calls.Poll = [](pollfd* fds, unsigned long, int) {
                                      fds[0].revents = POLLNVAL;
                                      return 1;
                                  };
                              },
                              false, "ERR Timer call poll failed: Bad file descriptor"},
                    FaultCase{"poll_throws_once",
                              [](auto& calls) {
                                  calls.Poll = [real = calls.Poll, first = std::make_shared<std::atomic<bool>>(true)](
                                                   pollfd* fds, unsigned long count, int timeoutMs) {
                                      if (first->exchange(false))
                                          throw std::runtime_error("poll exploded");
                                      return real(fds, count, timeoutMs);
                                  };
                              },
                              false, "ERR Timer thread failed; it goes on"}),
    [](const auto& info) { return info.param.name; });

TEST(TimerService, AThreadThatCannotStartLeavesNothingBehind)
{
    const size_t before = OpenDescriptors();
    for (int failing : {0, 1, 3}) { // the timer thread, the first worker, a later worker
        auto calls = TimerService::SystemCalls::Real();
        calls.StartThread = [real = calls.StartThread, started = std::make_shared<int>(0),
                             failing](std::function<void()> body) {
            if ((*started)++ == failing)
                throw std::system_error(EAGAIN, std::generic_category(), "no thread");
            return real(std::move(body));
        };
        EXPECT_THROW(TimerService(3, calls), std::system_error) << failing;
    }
    EXPECT_EQ(OpenDescriptors(), before);
    Clock::NotifyChanged(); // reaches no service that is gone
}

TEST(TimerService, ThrowingWorkIsLoggedAndTheWorkersGoOn)
{
    Support::CapturedLog log;
    Support::FakeClock clock(At(2025, 6, 3, 12));
    TimerService service(1);
    std::atomic<int> ran{0};
    service.Schedule(clock.Now(), [] { throw std::runtime_error("no sound"); });
    service.Schedule(clock.Now(), [] { throw 42; });
    service.Schedule(clock.Now(), [&] { ++ran; });
    EXPECT_TRUE(Support::WaitUntil([&] { return ran == 1; }));
    EXPECT_EQ(log.Count("ERR Timer work failed"), 2u);
}

// Every wait due at one moment starts at once, each on a worker of its own: a wake-up lost or given to the
// wrong worker would leave one waiting for a worker that is busy.
TEST(TimerService, WaitsDueTogetherRunSideBySideOnEveryWorker)
{
    constexpr unsigned Workers = 4;
    Support::FakeClock clock(At(2025, 6, 3, 12));
    TimerService service(Workers);
    for (int round = 1; round <= 50; ++round) {
        const unsigned together = 1 + round % Workers;
        struct Counts {
            std::atomic<unsigned> running{0};
            std::atomic<unsigned> sawAll{0};
        };
        auto counts = std::make_shared<Counts>(); // outlives a failed round's work
        for (unsigned i = 0; i < together; ++i)
            service.Schedule(At(2025, 6, 3, 12, 0, round), [counts, together] {
                ++counts->running;
                if (Support::WaitUntil([&] { return counts->running == together; }))
                    ++counts->sawAll;
            });
        clock.Set(At(2025, 6, 3, 12, 0, round));
        ASSERT_TRUE(Support::WaitUntil([&] { return counts->sawAll == together; })) << "round " << round;
    }
}

// The thread a deadline wakes runs that work, and hands the watch over the deadlines on before it: work that
// runs long (a sound decoded at its time) holds up no later deadline, even on a service with one worker.
TEST(TimerService, WorkThatRunsLongHoldsUpNoLaterDeadline)
{
    Support::FakeClock clock(At(2025, 6, 3, 12));
    TimerService service(1);
    std::atomic<bool> longStarted{false}, laterRan{false}, longSawLater{false};
    service.Schedule(At(2025, 6, 3, 12, 0, 1), [&] {
        longStarted = true;
        longSawLater = Support::WaitUntil([&] { return laterRan.load(); });
    });
    service.Schedule(At(2025, 6, 3, 12, 0, 2), [&] { laterRan = true; });
    clock.Set(At(2025, 6, 3, 12, 0, 1));
    ASSERT_TRUE(Support::WaitUntil([&] { return longStarted.load(); }));
    clock.Set(At(2025, 6, 3, 12, 0, 2));
    EXPECT_TRUE(Support::WaitUntil([&] { return longSawLater.load(); }));
}

// Many threads arm and cancel at once on the real clock: every wait not cancelled runs exactly once, and a
// wait whose cancel succeeded never runs.
TEST(TimerService, ManyWaitsAcrossThreadsEachRunOnceUnlessCancelled)
{
    constexpr int Threads = 6, PerThread = 400;
    std::vector<std::atomic<int>> runs(Threads * PerThread);
    std::vector<std::atomic<bool>> cancelled(Threads * PerThread);
    TimerService service(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 random(t);
            std::uniform_int_distribution<int> spreadUs(0, 30'000);
            for (int i = 0; i < PerThread; ++i) {
                const int index = t * PerThread + i;
                const auto handle =
                    service.Schedule(Clock::Now() + microseconds(spreadUs(random)), [&runs, index] { ++runs[index]; });
                if (i % 5 == 0 && service.Cancel(handle))
                    cancelled[index] = true;
            }
        });
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(Support::WaitUntil([&] { return service.PendingCount() == 0; }));
    service.Stop(); // running work is finished first
    size_t cancels = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i], cancelled[i] ? 0 : 1) << i;
        cancels += cancelled[i];
    }
    EXPECT_GT(cancels, 0u);
}

// Waits armed, most of them cancelled, and more armed in the room the cancels freed: each wait still pending
// runs once, when the clock reaches its own deadline and not before, and the handle of a wait that is gone
// cancels nothing, not even a later wait that took its place.
TEST(TimerService, WaitsRunAtTheirOwnTimeAcrossCancelsAndReuse)
{
    Support::FakeClock clock(At(2025, 6, 3, 12));
    TimerService service(1);
    constexpr int Seconds = 40, PerRound = 300;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> anySecond(1, Seconds);
    struct Armed {
        int second;
        TimerService::Handle handle;
        bool cancelled = false;
    };
    std::vector<Armed> armed;
    std::vector<std::atomic<int>> ranAt(2 * PerRound);
    std::vector<std::atomic<int>> runs(2 * PerRound);
    std::atomic<int> now{0};
    std::atomic<int> total{0};
    const auto arm = [&] {
        const auto index = armed.size();
        const int second = anySecond(random);
        armed.push_back({second, service.Schedule(At(2025, 6, 3, 12, 0, second), [&, index] {
                             ranAt[index] = now.load();
                             ++runs[index];
                             ++total;
                         })});
    };
    for (int i = 0; i < PerRound; ++i)
        arm();
    for (int i = 0; i < PerRound; ++i)
        if (i % 3 != 0) {
            EXPECT_TRUE(service.Cancel(armed[i].handle));
            armed[i].cancelled = true;
        }
    for (int i = 0; i < PerRound; ++i)
        arm();
    for (int i = 0; i < PerRound; ++i) {
        if (armed[i].cancelled) {
            EXPECT_FALSE(service.Cancel(armed[i].handle));
        }
    }
    const auto pending = std::count_if(armed.begin(), armed.end(), [](const Armed& a) { return !a.cancelled; });
    EXPECT_EQ(service.PendingCount(), static_cast<size_t>(pending));

    for (int second = 1; second <= Seconds; ++second) {
        now = second;
        clock.Set(At(2025, 6, 3, 12, 0, second));
        const auto due = std::count_if(armed.begin(), armed.end(),
                                       [&](const Armed& a) { return !a.cancelled && a.second <= second; });
        ASSERT_TRUE(Support::WaitUntil([&] { return total == due; })) << second;
    }
    for (size_t i = 0; i < armed.size(); ++i) {
        EXPECT_EQ(runs[i], armed[i].cancelled ? 0 : 1) << i;
        if (!armed[i].cancelled) {
            EXPECT_EQ(ranAt[i], armed[i].second) << i;
        }
    }
    EXPECT_EQ(service.PendingCount(), 0u);
}

// Work with a part that runs ahead: the part runs lead before the deadline (at once when armed later than
// that), the work at the deadline, and the two count as one wait.
TEST(TimerService, AheadRunsLeadBeforeTheWork)
{
    Support::FakeClock clock(At(2025, 6, 3, 12));
    std::mutex mutex;
    std::vector<std::string> ran;
    TimerService service(1);
    const auto note = [&](std::string what) {
        return [&, what] {
            std::lock_guard lock(mutex);
            ran.push_back(what);
        };
    };
    const auto ranNow = [&] {
        std::lock_guard lock(mutex);
        return ran;
    };
    service.Schedule(At(2025, 6, 3, 12, 0, 10), note("work 1"), seconds(5), note("ahead 1"));
    service.Schedule(At(2025, 6, 3, 12, 0, 3), note("work 2"), seconds(5), note("ahead 2"));
    EXPECT_TRUE(Support::WaitUntil([&] { return ranNow().size() == 1; }));
    EXPECT_EQ(service.PendingCount(), 2u);

    clock.Set(At(2025, 6, 3, 12, 0, 3));
    EXPECT_TRUE(Support::WaitUntil([&] { return ranNow().size() == 2; }));
    clock.Set(At(2025, 6, 3, 12, 0, 5));
    EXPECT_TRUE(Support::WaitUntil([&] { return ranNow().size() == 3; }));
    EXPECT_EQ(service.PendingCount(), 1u);
    clock.Set(At(2025, 6, 3, 12, 0, 10));
    EXPECT_TRUE(Support::WaitUntil([&] { return ranNow().size() == 4; }));
    EXPECT_EQ(ranNow(), (std::vector<std::string>{"ahead 2", "work 2", "ahead 1", "work 1"}));
    EXPECT_EQ(service.PendingCount(), 0u);
}

// The part ahead is for work still to come: it is left out when the deadline has passed by the time it
// would run, and a cancel drops what has not run yet.
TEST(TimerService, AheadIsLeftOutWhenTooLateOrCancelled)
{
    struct Case {
        const char* name;
        std::vector<int> seconds; // where the clock is set, in turn, after arming at 12:00:00
        bool cancelAfterwards;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"slept_past_the_deadline", {20}, false, {"work"}},
        {"cancelled_before_ahead", {4}, true, {}},
        {"cancelled_between", {5}, true, {"ahead"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Support::FakeClock clock(At(2025, 6, 3, 12));
        std::mutex mutex;
        std::vector<std::string> ran;
        std::atomic<int> probes{0};
        TimerService service(1);
        const auto note = [&](std::string what) {
            return [&, what] {
                std::lock_guard lock(mutex);
                ran.push_back(what);
            };
        };
        const auto handle = service.Schedule(At(2025, 6, 3, 12, 0, 10), note("work"), seconds(5), note("ahead"));
        // A probe due with every step: on the one worker, what was released with it has run before it.
        for (const int second : c.seconds) {
            clock.Set(At(2025, 6, 3, 12, 0, second));
            service.Schedule(At(2025, 6, 3, 12, 0, second), [&] { ++probes; });
            EXPECT_TRUE(Support::WaitUntil([&] { return probes == 1; }));
            probes = 0;
        }
        if (c.cancelAfterwards) {
            EXPECT_TRUE(service.Cancel(handle));
            clock.Set(At(2025, 6, 3, 12, 0, 30));
            service.Schedule(At(2025, 6, 3, 12, 0, 30), [&] { ++probes; });
            EXPECT_TRUE(Support::WaitUntil([&] { return probes == 1; }));
        }
        service.Stop();
        EXPECT_EQ(ran, c.expected);
        EXPECT_EQ(service.PendingCount(), 0u);
    }
}

} // namespace
