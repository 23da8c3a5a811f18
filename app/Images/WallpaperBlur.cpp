// SPDX-License-Identifier: MIT
#include "WallpaperBlur.h"

#include "WallpaperPath.h"

#include <algorithm>

namespace Chimora {

WallpaperBlur::WallpaperBlur(ImageHandler onImage, ImageUtils::WallpaperChangedHandler onWallpaperChanged)
    : _onImage(std::move(onImage)), _onWallpaperChanged(std::move(onWallpaperChanged))
{
}

WallpaperBlur::~WallpaperBlur()
{
    Cancel();
    std::lock_guard lock(_mutex);
    for (auto& run : _runs)
        run.thread.join();
}

void WallpaperBlur::SetupWallpaperBlur()
{
    const uint64_t generation = ++_generation;
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(_mutex);
    // Finished runs are joined here, so the list stays as short as the runs still going.
    std::erase_if(_runs, [](Run& run) {
        if (!*run.done)
            return false;
        run.thread.join();
        return true;
    });
    _runs.push_back({std::thread([this, generation, done] {
                         // The desktop is asked here, off the caller's thread, since it reads the process list.
                         if (SystemUtils::IsSupportedDesktop()) {
                             auto image = ImageUtils::LoadBackgroundImage(_onWallpaperChanged);
                             if (generation == _generation && _onImage)
                                 _onImage(std::move(image));
                         }
                         *done = true;
                     }),
                     done});
}

void WallpaperBlur::Cancel()
{
    ++_generation;
}

} // namespace Chimora
