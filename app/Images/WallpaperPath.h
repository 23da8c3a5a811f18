// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Chimora::SystemUtils {

// A desktop whose wallpaper we can read, GNOME or Cinnamon (see CurrentDesktop). Asked anew each time.
bool IsSupportedDesktop();
// The local file named by the desktop's picture-uri setting (on GNOME picture-uri-dark while the desktop prefers
// dark and that names a file), asked of "gsettings" on a supported desktop with a session bus; none elsewhere or
// when the setting is not a local file URI. Throws std::system_error when gsettings cannot start.
std::optional<std::string> GetWallpaperPathFromGSettings();
// gsettings' printed value (a quoted file:// URI) as a local path: quotes removed, percent escapes decoded.
// None for anything that is not a file URI on this machine.
std::optional<std::string> FileUriToPath(std::string_view printed);

} // namespace Chimora::SystemUtils
