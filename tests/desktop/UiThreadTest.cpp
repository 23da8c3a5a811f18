// SPDX-License-Identifier: MIT
#include "UiThread.h"
#include "DesktopTestSupport.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using namespace Chimora;

namespace {

// A window-like object whose member the posted work writes, so running it after the object has gone is a use
// after free.
struct Owner : QObject {
    std::vector<int> done;
};

TEST(UiThread, WorkForAnObjectThatIsGoneIsDroppedAndTheRestRunsInOrderOnTheUiThread)
{
    Support::EnsureApplication();
    auto kept = std::make_unique<Owner>();
    auto* dropped = new Owner;
    std::vector<Qt::HANDLE> threads;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i) {
            UiThread::Post(kept.get(), [&, i] {
                kept->done.push_back(i);
                threads.push_back(QThread::currentThreadId());
            });
            UiThread::Post(dropped, [dropped, i] { dropped->done.push_back(i); });
        }
    });
    poster.join();
    delete dropped; // before the loop has run anything

    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(kept->done, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(threads, std::vector<Qt::HANDLE>(3, QThread::currentThreadId()));
}

} // namespace
