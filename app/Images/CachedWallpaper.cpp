// SPDX-License-Identifier: MIT
#include "CachedWallpaper.h"

#include "FileUtils.h"
#include "ReadRegularFile.h"

#include <system_error>

namespace fs = std::filesystem;

namespace Chimora::FileUtils {

namespace {

// A background of 1000 by 1000 pixels stays far below this as a PNG.
constexpr size_t MaxCachedBytes = 64 * 1024 * 1024;

} // namespace

fs::path GetCachedWallpaperPath()
{
    return fs::path(GetAppConfigFolder()) / "background.png";
}

std::optional<std::string> LoadCachedWallpaper()
{
    // Only a regular file, read without blocking: a folder or a pipe of that name is no cache.
    try {
        return ReadRegularFile(GetCachedWallpaperPath(), MaxCachedBytes);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

void StoreCachedWallpaper(const std::string& png)
{
    const fs::path path = GetCachedWallpaperPath();
    fs::create_directories(path.parent_path());
    WriteAllTextAtomic(path, png);
}

} // namespace Chimora::FileUtils
