// SPDX-License-Identifier: MIT
#pragma once

#include "ImageUtils.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Chimora {

// Prepares the blurred wallpaper off the UI thread. Each run delivers its bitmap (none on failure) through the
// image callback on the worker thread; the receiver moves it to the UI thread. A run that a later Start or Cancel
// has overtaken delivers nothing, so the last request wins. The destructor waits for runs still going.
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
    struct Run {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    ImageHandler _onImage;
    ImageUtils::WallpaperChangedHandler _onWallpaperChanged;
    std::atomic<uint64_t> _generation{0};
    std::mutex _mutex;
    std::vector<Run> _runs;
};

} // namespace Chimora
