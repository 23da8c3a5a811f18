// SPDX-License-Identifier: MIT
#pragma once

namespace Chimora::SystemUtils {

// The desktops whose wallpaper the program can read.
enum class Desktop { Other, Gnome, Cinnamon };

// The desktop of this session, asked anew at each call: the session's own word for it first
// (XDG_CURRENT_DESKTOP, else XDG_SESSION_DESKTOP); only a session that names none is judged by a "gnome-shell"
// or "cinnamon-session" process of this user and session.
Desktop CurrentDesktop();
// Whether this session has a message bus to ask the desktop's settings on: without one, a settings tool would
// start a bus of its own, and the services behind it, that outlive the program.
bool HasSessionBus();

} // namespace Chimora::SystemUtils
