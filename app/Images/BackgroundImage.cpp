// SPDX-License-Identifier: MIT
#include "ImageUtils.h"

#include "CancelGuard.h"
#include "FileUtils.h"
#include "Log.h"
#include "WallpaperUnreadable.h"

namespace Chimora::ImageUtils {

std::shared_ptr<const QImage> LoadBackgroundImage(const WallpaperChangedHandler& changed, const CancelGuard& guard)
{
    try {
        const BaseSettings settings = FileUtils::ReadSettings();
        const auto item = LoadWallpaper(settings.BackgroundHash);
        if (!item || item->Hash() != settings.BackgroundHash) {
            Log::Debug("Wallpaper cache miss");
            const int64_t hash = item ? item->Hash() : 0;
            const auto color = GetPrimaryColorFromWallpaper();
            const auto text = ToHex(color);
            guard.Run([&] {
                // One locked read-change-write, so a change made on the settings page meanwhile is kept.
                FileUtils::UpdateSettings([&](BaseSettings& stored) {
                    stored.BackgroundHash = hash;
                    stored.AccentColor = text;
                });
                if (changed)
                    changed(color);
            });
        }
        return item ? item->Image() : nullptr;
    } catch (const WallpaperUnreadable& e) {
        // The user's picture, not our fault: nothing is stored, so it is tried again at the next start.
        e.Report();
        return nullptr;
    } catch (const std::exception& e) {
        // A C++ exception carries no stack trace: the line gives its message, and the exception attached to it
        // its type.
        Log::Error(e, "Error loading wallpaper.\n\nMessage:\n{Message}", std::string(e.what()));
        return nullptr;
    }
}

std::shared_ptr<const QImage> LoadBackgroundImage(const WallpaperChangedHandler& changed)
{
    const CancelGuard wanted;
    return LoadBackgroundImage(changed, wanted);
}

} // namespace Chimora::ImageUtils
