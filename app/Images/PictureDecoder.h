// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QString>

namespace Chimora::ImageUtils {

// Decodes a picture file upright (by its orientation tag) into non-premultiplied 8-bit RGBA. Formats that can
// decode at a reduced size (JPEG) do so, which is most of the saving on a large wallpaper.
// Throws std::runtime_error when the file cannot be read as a picture.
class PictureDecoder {
public:
    // Scaled so that its larger side is `side`, keeping the aspect ratio (smaller pictures are enlarged).
    static QImage DecodeFitted(const QString& path, int side);
    // Scaled to exactly `size`, whatever the aspect ratio.
    static QImage DecodeScaled(const QString& path, QSize size);
    // A PNG (or any picture) held in memory, at its own size.
    static QImage DecodeBytes(const QByteArray& bytes);
    // The size a picture of `size` gets when fitted to `side`.
    static QSize FittedSize(QSize size, int side);
};

} // namespace Chimora::ImageUtils
