// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>

namespace Chimora::ImageUtils {

// JPEG XL, which Qt's own image plug-ins do not read, through libjxl.
bool IsJxl(const QByteArray& bytes);
// The first frame, upright, as 8-bit non-premultiplied RGBA. Throws std::runtime_error when the bytes cannot be
// decoded or the picture holds more than maxBytes of pixels.
QImage DecodeJxl(const QByteArray& bytes, qint64 maxBytes);

} // namespace Chimora::ImageUtils
