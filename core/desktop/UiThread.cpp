#include "UiThread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace Chimora::UiThread {

void Post(std::function<void()> work)
{
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace Chimora::UiThread
