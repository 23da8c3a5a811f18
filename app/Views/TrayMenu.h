// SPDX-License-Identifier: MIT
#pragma once

#include "AlertJson.h"

#include <functional>

class QColor;
class QMenu;

namespace Chimora {
class App;
}

namespace Chimora::ControlUtils {

// Keeps the tray's "Live Alerts" submenu in step with the alerts that are live now. UI thread only.
void UpdateIconTrayMenu(App& application, const AlertJson::AlertList& alerts);
// The same on a given tray menu; each live-alert entry runs onClick.
void UpdateTrayMenu(QMenu* menu, const AlertJson::AlertList& alerts, const std::function<void()>& onClick);
// Colours a tray menu that Qt draws itself (where the desktop has no tray menu of its own) in the theme's
// variant, with the accent colour on the entry under the pointer. Its submenus follow.
void StyleTrayMenu(QMenu* menu, bool dark, const QColor& accent);

} // namespace Chimora::ControlUtils
