// SPDX-License-Identifier: MIT
#include "WallpaperBlur.h"

#include "CurrentDesktop.h"

namespace Chimora {

WallpaperBlur::WallpaperBlur(ImageHandler onImage, ImageUtils::WallpaperChangedHandler onWallpaperChanged)
    : _onImage(std::move(onImage)), _onWallpaperChanged(std::move(onWallpaperChanged))
{
}

WallpaperBlur::~WallpaperBlur() = default;

void WallpaperBlur::SetupWallpaperBlur()
{
    const uint64_t generation = ++*_generation;
    // The callbacks are called only through the guard, which the destructor closes before they go.
    _work.Start([onImage = &_onImage, onChanged = &_onWallpaperChanged, latest = _generation,
                 generation](const CancelGuard& guard) {
        // The desktop is asked here, off the caller's thread, since it may read the process list.
        if (SystemUtils::CurrentDesktop() == SystemUtils::Desktop::Other)
            return;
        const ImageUtils::WallpaperChangedHandler changed = [&](const std::optional<Color>& colour) {
            if (*onChanged)
                (*onChanged)(colour);
        };
        auto image = ImageUtils::LoadBackgroundImage(changed, guard);
        guard.Run([&] {
            if (generation == *latest && *onImage)
                (*onImage)(std::move(image));
        });
    });
}

void WallpaperBlur::Cancel()
{
    ++*_generation;
    _work.Cancel();
}

} // namespace Chimora
