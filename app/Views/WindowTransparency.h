// SPDX-License-Identifier: MIT
#pragma once

#include <string>

class QQuickWindow;

namespace Chimora {

class SettingsStore;

namespace DesktopUtils {

// The window's background as EnableTransparency asks: off, opaque in the variant's colour; on, the same colour
// semi-transparent, with the desktop's blur behind the window where the compositor offers one. On the UI
// thread; the background follows 200 ms later, so the last call's background is the one that stays.
void SetupTransparency(QQuickWindow& window, SettingsStore& settings);

// After 200 ms: an opaque background, lightColor in the light variant and darkColor in the dark one.
void DisableTransparentBackground(QQuickWindow& window, const std::string& lightColor, const std::string& darkColor);

// After 200 ms: lightColor at lightOpacity or darkColor at darkOpacity. Without a compositing manager a
// see-through window shows black, not the desktop: the colour is then drawn opaque.
void SetSemiTransparentBackground(QQuickWindow& window, double darkOpacity, double lightOpacity,
                                  const std::string& lightColor, const std::string& darkColor);

} // namespace DesktopUtils
} // namespace Chimora
