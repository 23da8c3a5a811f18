// SPDX-License-Identifier: MIT
#pragma once

#include "ImageUtils.h"
#include "WallpaperWork.h"

#include <atomic>
#include <functional>
#include <memory>

namespace Chimora {

// Prepares the blurred wallpaper off the UI thread. Each run delivers its bitmap (none on failure) through the
// image callback on the worker thread; the receiver moves it to the UI thread. A run that a later Start or Cancel
// has overtaken delivers nothing, so the last request wins. Nothing waits for a run: the destructor cancels
// them, and a run still going (a wallpaper that blocks, a large picture) ends on its own without any effect.
class WallpaperBlur {
public:
    using ImageHandler = std::function<void(std::shared_ptr<const QImage>)>;

    WallpaperBlur(ImageHandler onImage, ImageUtils::WallpaperChangedHandler onWallpaperChanged);
    ~WallpaperBlur();
    WallpaperBlur(const WallpaperBlur&) = delete;
    WallpaperBlur& operator=(const WallpaperBlur&) = delete;

    // On a supported desktop starts a run; elsewhere does nothing (the shown image stays as it is).
    void SetupWallpaperBlur();
    // Runs under way deliver nothing (the blur was switched off).
    void Cancel();

private:
    ImageHandler _onImage;
    ImageUtils::WallpaperChangedHandler _onWallpaperChanged;
    std::shared_ptr<std::atomic<uint64_t>> _generation = std::make_shared<std::atomic<uint64_t>>(0);
    // Last, so that its runs are cancelled before the callbacks go.
    WallpaperWork _work;
};

} // namespace Chimora
