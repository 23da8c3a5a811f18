// SPDX-License-Identifier: MIT
#include "Event.h"
#include "HandlerSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Chimora;

namespace {

// A subscriber whose handler writes into the object itself, so a call after it has gone is a use after free.
struct Subscriber {
    std::vector<int> seen = std::vector<int>(16);
    std::atomic<int> calls{0};
    void OnRaised(int value)
    {
        for (int& slot : seen)
            slot = value;
        ++calls;
    }
};

TEST(Event, ASubscriberMayGoRightAfterUnsubscribeWhileAnotherThreadRaises)
{
    Event<int> event;
    std::atomic<bool> stop{false};
    std::thread raiser([&] {
        for (int i = 0; !stop; ++i)
            event.Raise(i);
    });
    for (int round = 0; round < 2000; ++round) {
        auto subscriber = std::make_unique<Subscriber>();
        const int id = event.Subscribe([s = subscriber.get()](int value) { s->OnRaised(value); });
        while (subscriber->calls == 0) // the raiser is in its loop: the next raise calls it
            std::this_thread::yield();
        event.Unsubscribe(id);
        subscriber.reset();
    }
    stop = true;
    raiser.join();
    EXPECT_FALSE(event.HasSubscribers());
}

// The same for the one replaceable handler: its owner may go as soon as another handler has taken its place.
TEST(HandlerSlot, AnOwnerMayGoRightAfterItsHandlerWasReplacedWhileAnotherThreadCalls)
{
    HandlerSlot<std::function<void(int)>> slot;
    std::atomic<bool> stop{false};
    std::thread caller([&] {
        for (int i = 0; !stop; ++i)
            if (const auto handler = slot.Get())
                (*handler)(i);
    });
    for (int round = 0; round < 2000; ++round) {
        auto owner = std::make_unique<Subscriber>();
        slot.Set([s = owner.get()](int value) { s->OnRaised(value); });
        while (owner->calls == 0)
            std::this_thread::yield();
        slot.Set(nullptr);
        owner.reset();
    }
    stop = true;
    caller.join();
    // A handler may replace itself while it runs.
    slot.Set([&](int) { slot.Set(nullptr); });
    (*slot.Get())(0);
    EXPECT_FALSE(slot.Get());
}

TEST(Event, HandlersMayUnsubscribeDuringARaiseOnTheRaisingThread)
{
    Event<> event;
    std::vector<std::string> calls;
    int first = 0, second = 0;
    first = event.Subscribe([&] {
        calls.push_back("first");
        event.Unsubscribe(first);  // itself: returns at once although its own call is in progress
        event.Unsubscribe(second); // a later one: not called in this raise any more
    });
    second = event.Subscribe([&] { calls.push_back("second"); });
    event.Subscribe([&] { calls.push_back("third"); });

    event.Raise();
    event.Raise();

    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "third"}));
}

TEST(Event, AThrowingHandlerEndsItsCallSoItCanStillBeRemoved)
{
    Event<> event;
    const int id = event.Subscribe([] { throw std::runtime_error("handler failed"); });
    EXPECT_THROW(event.Raise(), std::runtime_error);
    std::thread other([&] { event.Unsubscribe(id); }); // would wait for ever for a call never ended
    other.join();
    EXPECT_FALSE(event.HasSubscribers());
}

} // namespace
