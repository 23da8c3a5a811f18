// SPDX-License-Identifier: MIT
#include "ImageUtils.h"

#include "CancelGuard.h"
#include "FileUtils.h"
#include "Log.h"
#include "WallpaperUnreadable.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace Chimora::ImageUtils {
namespace {

// A C++ exception carries no stack trace; its type is the nearest thing that says where it came from.
std::string TypeName(const std::exception& e)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name ? name.get() : typeid(e).name();
}

} // namespace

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
        Log::Error(e, "Error loading wallpaper.\n\nMessage:\n{Message}\n\nStacktrace:\n{Stack}", std::string(e.what()),
                   TypeName(e));
        return nullptr;
    }
}

std::shared_ptr<const QImage> LoadBackgroundImage(const WallpaperChangedHandler& changed)
{
    const CancelGuard wanted;
    return LoadBackgroundImage(changed, wanted);
}

} // namespace Chimora::ImageUtils
