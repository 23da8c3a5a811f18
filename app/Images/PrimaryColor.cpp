// SPDX-License-Identifier: MIT
#include "ImageUtils.h"

#include "Log.h"
#include "TopColor.h"
#include "WallpaperFile.h"
#include "WallpaperPath.h"
#include "WallpaperUnreadable.h"

#include <cstdio>
#include <filesystem>

namespace Chimora::ImageUtils {
namespace {

// "#AARRGGBB", the colour as the toolkit prints one.
std::string ArgbText(Rgba p)
{
    // Ten bytes hold the '#', eight hex digits and the terminator.
    char text[10];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", p.A, p.R, p.G, p.B);
    return text;
}

} // namespace

std::optional<Color> GetPrimaryColorFromWallpaper()
{
    const auto path = SystemUtils::GetWallpaperPathFromGSettings();
    // A missing or empty setting gives no colour and reports nothing. A named file that does not
    // exist is reported.
    if (!path || path->empty())
        return std::nullopt;
    std::error_code error;
    if (!std::filesystem::exists(*path, error)) {
        WallpaperUnreadable(*path, MissingWallpaper).Report();
        return std::nullopt;
    }
    Log::Debug("Getting top color...");
    // A larger side of 500 keeps the count of distinct values small. Read and decode failures
    // propagate to the caller.
    const QImage picture = WallpaperFile::Read(*path).DecodeFitted(500);
    const auto result =
        FindTopColor(picture.constBits(), picture.width(), picture.height(), size_t(picture.bytesPerLine()));
    Log::Debug("Top color: {TopColor}", ArgbText(result.Top));
    Log::Debug("Color count: {Count}", result.DistinctCount);
    // When no value passed the filter, Top is all zero and is still passed on.
    return GetNearestColor(result.Top);
}

} // namespace Chimora::ImageUtils
