// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

namespace Chimora::ImageUtils {

// A wallpaper that is there but cannot be used: not a regular file, too large, not a picture we decode. It is
// the user's choice, not our fault, so it is told once as a warning and the window goes without a background.
// The reason given for a wallpaper setting that names no file.
inline constexpr const char* MissingWallpaper = "the file does not exist";

class WallpaperUnreadable : public std::runtime_error {
public:
    WallpaperUnreadable(std::string path, const std::string& reason);
    const std::string& Path() const { return _path; }
    // Logs it at warning level, once per wallpaper and reason in the program's run.
    void Report() const;

private:
    std::string _path;
};

} // namespace Chimora::ImageUtils
