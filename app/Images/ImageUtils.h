// SPDX-License-Identifier: MIT
#pragma once

#include "BlurredWallpaperItem.h"
#include "Color.h"
#include "ColorUtils.h"
#include "WallpaperFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Chimora {
class CancelGuard;
}

namespace Chimora::ImageUtils {

// Told the wallpaper's main colour (or none) when the wallpaper has changed.
using WallpaperChangedHandler = std::function<void(const std::optional<Color>&)>;

// The main colour of the current wallpaper; none off the supported desktops or without a wallpaper file, opaque
// black when no colour in it is lively enough. Throws WallpaperUnreadable when the file cannot be read as a
// picture, std::system_error when gsettings cannot start.
std::optional<Color> GetPrimaryColorFromWallpaper();

// The average hash of the current wallpaper; 0 when there is none.
int64_t GetWallpaperHash();
// The average hash of one picture file; 0 for an empty path. Throws WallpaperUnreadable when the file cannot be
// read as a picture.
int64_t GetWallpaperHash(const std::string& path);
int64_t GetWallpaperHash(const WallpaperFile& file);

// The cached background, when the current wallpaper's hash is `expected` and the cache holds something.
std::optional<BlurredWallpaperItem> LoadWallpaperFromCache(int64_t expected);
// Makes the background from the current wallpaper and caches it as background.png.
std::optional<BlurredWallpaperItem> LoadWallpaperFromSource();
std::optional<BlurredWallpaperItem> LoadWallpaper(int64_t expected);
// The whole pipeline: cache or source, and on a changed wallpaper the new hash and colour stored and `changed`
// told, both only while the guard lets them. Never throws; a failure is logged and gives none, a wallpaper that
// cannot be read once as a warning.
std::shared_ptr<const QImage> LoadBackgroundImage(const WallpaperChangedHandler& changed, const CancelGuard& guard);
std::shared_ptr<const QImage> LoadBackgroundImage(const WallpaperChangedHandler& changed);

// The background's look, in place on an RGBA picture: blurred, alpha to 8 %, colour doubled.
void ProcessBackground(QImage& rgba, int threads = 0);

} // namespace Chimora::ImageUtils
