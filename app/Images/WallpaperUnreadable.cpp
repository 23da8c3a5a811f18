// SPDX-License-Identifier: MIT
#include "WallpaperUnreadable.h"

#include "Log.h"

#include <mutex>
#include <set>

namespace Chimora::ImageUtils {

WallpaperUnreadable::WallpaperUnreadable(std::string path, const std::string& reason)
    : std::runtime_error(reason), _path(std::move(path))
{
}

void WallpaperUnreadable::Report() const
{
    // Every run of the wallpaper pipeline meets the same file again; the log says it once.
    static std::mutex mutex;
    static std::set<std::pair<std::string, std::string>> reported;
    {
        std::lock_guard lock(mutex);
        if (!reported.emplace(_path, what()).second)
            return;
    }
    Log::Warning("The wallpaper cannot be read, so the window has no background from it: {Filename} ({Reason})", _path,
                 std::string(what()));
}

} // namespace Chimora::ImageUtils
