// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Chimora::FileUtils {

// "background.png" in the application data folder.
std::filesystem::path GetCachedWallpaperPath();
// The cached background's bytes; none when there is no such file.
std::optional<std::string> LoadCachedWallpaper();
// Replaces the cached background in one step (a crash leaves the old file or the new one).
void StoreCachedWallpaper(const std::string& png);

} // namespace Chimora::FileUtils
