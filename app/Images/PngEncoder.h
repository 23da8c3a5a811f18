// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <string>

namespace Chimora::ImageUtils {

// A PNG of an 8-bit RGBA picture (non-premultiplied), made for speed: each row keeps its difference to the pixel
// on its left, which a blurred picture turns into long runs of small numbers, packed by run-length deflate. Four
// times quicker than the general encoder at its fastest level, at about the same size for such a picture.
// Throws std::runtime_error when the picture is not RGBA8888 or compression fails.
std::string EncodePng(const QImage& rgba);

} // namespace Chimora::ImageUtils
