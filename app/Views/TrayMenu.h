// SPDX-License-Identifier: MIT
#pragma once

#include "AlertJson.h"

#include <functional>

class QAction;
class QColor;
class QMenu;

namespace Chimora {
class App;
}

namespace Chimora::ControlUtils {

// Adds the live-alerts entry with its submenu to a tray menu, as it reads while nothing is live: "Live Alerts (0)",
// empty and disabled. The entry is found again by the pointer returned, whatever its text.
QAction* AddLiveAlertsEntry(QMenu* menu);
// Keeps the tray's live-alerts submenu in step with the alerts that are live now. UI thread only.
void UpdateIconTrayMenu(App& application, const AlertJson::AlertList& alerts);
// The same on a given live-alerts entry; each live-alert entry runs onClick.
void UpdateTrayMenu(QAction* liveAlerts, const AlertJson::AlertList& alerts, const std::function<void()>& onClick);
// Colours a tray menu that Qt draws itself (where the desktop has no tray menu of its own) in the theme's
// variant, with the accent colour on the entry under the pointer. Its submenus follow.
void StyleTrayMenu(QMenu* menu, bool dark, const QColor& accent);

} // namespace Chimora::ControlUtils
