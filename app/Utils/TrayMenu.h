#pragma once

#include "AlertJson.h"

#include <functional>

class QMenu;

namespace Chimora {
class App;
}

namespace Chimora::ControlUtils {

// Keeps the tray's "Live Alerts" submenu in step with the alerts that are live now. UI thread only.
void UpdateIconTrayMenu(App& application, const AlertJson::AlertList& alerts);
// The same on a given tray menu; each live-alert entry runs onClick.
void UpdateTrayMenu(QMenu* menu, const AlertJson::AlertList& alerts, const std::function<void()>& onClick);

} // namespace Chimora::ControlUtils
