// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace Chimora::ImageUtils {

// Decodes a picture held in memory upright (by its orientation tag) into non-premultiplied 8-bit RGBA: every
// format of Qt's image plug-ins (PNG, JPEG, WebP, SVG among them) and JPEG XL and AVIF through their own
// libraries. Formats that can decode at a reduced size (JPEG, SVG) do so, which is most of the saving on a
// large wallpaper. Throws std::runtime_error when the bytes cannot be read as a picture, or when the picture
// would take more than MaxPixelBytes decoded.
class PictureDecoder {
public:
    static constexpr qint64 MaxPixelBytes = 256ll * 1024 * 1024;

    // Scaled so that its larger side is `side`, keeping the aspect ratio (smaller pictures are enlarged).
    static QImage DecodeFitted(const QByteArray& bytes, int side, const QString& name);
    // Scaled to exactly `size`, whatever the aspect ratio.
    static QImage DecodeScaled(const QByteArray& bytes, QSize size, const QString& name);
    // At its own size.
    static QImage DecodeBytes(const QByteArray& bytes);
    // The same for a file, read without blocking (a regular file only, of at most MaxFileBytes).
    static QImage DecodeFitted(const QString& path, int side);
    static QImage DecodeScaled(const QString& path, QSize size);
    // The size a picture of `size` gets when fitted to `side`.
    static QSize FittedSize(QSize size, int side);

    static constexpr size_t MaxFileBytes = 256u * 1024 * 1024;
};

} // namespace Chimora::ImageUtils
