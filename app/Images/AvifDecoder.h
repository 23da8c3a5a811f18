// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>

namespace Chimora::ImageUtils {

// AVIF, which Qt's own image plug-ins do not read, through libavif.
bool IsAvif(const QByteArray& bytes);
// The first picture as 8-bit non-premultiplied RGBA. Throws std::runtime_error when the bytes cannot be decoded
// or the picture holds more than maxBytes of pixels.
QImage DecodeAvif(const QByteArray& bytes, qint64 maxBytes);

} // namespace Chimora::ImageUtils
