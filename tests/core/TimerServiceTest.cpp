// SPDX-License-Identifier: MIT
#include "TimerService.h"
#include "Clock.h"
#include "FakeClock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>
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

} // namespace
