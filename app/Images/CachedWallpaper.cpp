// SPDX-License-Identifier: MIT
#include "CachedWallpaper.h"

#include "FileUtils.h"

namespace fs = std::filesystem;

namespace Chimora::FileUtils {

fs::path GetCachedWallpaperPath()
{
    return fs::path(GetAppConfigFolder()) / "background.png";
}

std::optional<std::string> LoadCachedWallpaper()
{
    const fs::path path = GetCachedWallpaperPath();
    std::error_code error;
    // Only a regular file: a folder or a pipe of that name is no cache.
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    return ReadAllText(path);
}

void StoreCachedWallpaper(const std::string& png)
{
    const fs::path path = GetCachedWallpaperPath();
    fs::create_directories(path.parent_path());
    WriteAllTextAtomic(path, png);
}

} // namespace Chimora::FileUtils
