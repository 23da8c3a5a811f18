// SPDX-License-Identifier: MIT
#include "ImageUtils.h"

#include "AverageHash.h"
#include "Log.h"
#include "WallpaperFile.h"
#include "WallpaperPath.h"
#include "WallpaperUnreadable.h"

#include <cstring>
#include <filesystem>

namespace Chimora::ImageUtils {

int64_t GetWallpaperHash()
{
    const auto path = SystemUtils::GetWallpaperPathFromGSettings();
    std::error_code error;
    // No setting gives 0. A named file that does not exist is reported and also gives 0.
    if (!path) {
        Log::Error("Cannot create hash, file doesn't exist. {Filename}", path);
        return 0;
    }
    if (!std::filesystem::exists(*path, error)) {
        WallpaperUnreadable(*path, MissingWallpaper).Report();
        return 0;
    }
    return GetWallpaperHash(*path);
}

int64_t GetWallpaperHash(const std::string& path)
{
    // An empty path gives 0 without reading anything.
    if (path.empty())
        return 0;
    return GetWallpaperHash(WallpaperFile::Read(path));
}

int64_t GetWallpaperHash(const WallpaperFile& file)
{
    // The picture is scaled to 8x8 whatever its aspect ratio, giving 64 samples. Rows are read
    // through constScanLine because lines may be padded.
    const QImage small = file.DecodeScaled(QSize(8, 8));
    uint8_t grey[64];
    for (int y = 0; y < 8; ++y) {
        const uchar* row = small.constScanLine(y);
        for (int x = 0; x < 8; ++x) {
            Rgba p;
            std::memcpy(&p, row + 4 * x, 4);
            // One grey byte per pixel, row by row, the order in which AverageHash receives them.
            grey[y * 8 + x] = Bt601Grey(p);
        }
    }
    return AverageHash(grey);
}

} // namespace Chimora::ImageUtils
