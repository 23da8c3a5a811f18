// SPDX-License-Identifier: MIT
#include "UiThread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace Chimora::UiThread {

void Post(QObject* context, std::function<void()> work)
{
    // Events queued for an object are deleted with it, so work for a context that goes first never runs.
    if (context && QCoreApplication::instance())
        QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

} // namespace Chimora::UiThread
