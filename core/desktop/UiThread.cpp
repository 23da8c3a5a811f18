// SPDX-License-Identifier: MIT
#include "UiThread.h"

#include <QCoreApplication>
#include <QMetaObject>

#if defined(__SANITIZE_THREAD__)
#include <mutex>
#endif

namespace Chimora::UiThread {
namespace {

#if defined(__SANITIZE_THREAD__)
// Qt's event queue hands work over through its own atomics, which the thread checker cannot see in a Qt built
// without it; it would take the work's captures, written by the poster, for a race. Only in such a build, a
// lock of ours held while posting and taken again before the work runs shows it the order that Qt keeps anyway.
std::mutex HandOver;
#endif

} // namespace

void Post(QObject* context, std::function<void()> work)
{
    // Events queued for an object are deleted with it, so work for a context that goes first never runs.
    if (!context || !QCoreApplication::instance())
        return;
#if defined(__SANITIZE_THREAD__)
    std::lock_guard lock(HandOver);
    QMetaObject::invokeMethod(
        context,
        [work = std::move(work)] {
            {
                std::lock_guard taken(HandOver);
            }
            work();
        },
        Qt::QueuedConnection);
#else
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
#endif
}

} // namespace Chimora::UiThread
