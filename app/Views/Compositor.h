// SPDX-License-Identifier: MIT
#pragma once

class QWindow;

namespace Chimora::Compositor {

// Whether a compositing manager draws the desktop, so a window's alpha shows what lies behind it. On X11 one
// runs while the screen's _NET_WM_CM_S<n> selection has an owner; a Wayland compositor always composites.
// Other platforms (offscreen, framebuffer) have none. Asked anew at every call: compositing comes and goes.
bool IsRunning();

// Whether the compositor blurs what lies behind a window that asks for it (KDE Plasma on X11 announces this by
// a property of that name on the root window while its blur effect is on).
bool OffersBlurBehind();

// Asks for the whole window's background to be blurred, or withdraws the request. X11 only.
void SetBlurBehind(QWindow& window, bool on);

} // namespace Chimora::Compositor
