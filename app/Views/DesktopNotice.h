// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace Chimora::DesktopNotice {

// Whether the session has a notification service, running or ready to be started by the bus.
bool Available();

// Shows a desktop notification through the session's notification service (org.freedesktop.Notifications),
// without waiting for it. False when the session has no such service, so the caller can tell the user another
// way.
bool Show(const QString& summary, const QString& body);

} // namespace Chimora::DesktopNotice
