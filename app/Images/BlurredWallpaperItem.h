// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <cstdint>
#include <memory>

namespace Chimora {

// The background made from one wallpaper: the bitmap ready for display and the wallpaper's image hash.
class BlurredWallpaperItem {
public:
    BlurredWallpaperItem(std::shared_ptr<const QImage> image, int64_t hash) : _image(std::move(image)), _hash(hash) {}

    const std::shared_ptr<const QImage>& Image() const { return _image; }
    int64_t Hash() const { return _hash; }

    // The same bitmap object, not merely equal pixels.
    bool operator==(const BlurredWallpaperItem& other) const { return _image == other._image && _hash == other._hash; }

private:
    std::shared_ptr<const QImage> _image;
    int64_t _hash;
};

} // namespace Chimora
