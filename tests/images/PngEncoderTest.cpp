// SPDX-License-Identifier: MIT
#include "PngEncoder.h"
#include "ImagesTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <stdexcept>

using namespace Chimora;

namespace {

// Every pixel comes back from an ordinary PNG decoder as it went in, alpha included: edges where the difference
// to the left neighbour wraps past 255, fully transparent pixels with colour, and rows of odd widths.
TEST(PngEncoder, AnyDecoderReadsBackEveryPixel)
{
    QImage wraps(7, 3, QImage::Format_RGBA8888);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            wraps.setPixelColor(x, y, QColor::fromRgb((x % 2) * 255, 255 - (x % 2) * 255, y * 100, x * 40 % 256));
    const struct {
        const char* name;
        QImage picture;
    } cases[] = {
        {"photo_like", Support::MakePhotoLike(333, 217)},
        {"wrapping_differences", wraps},
        {"one_pixel", Support::MakeUniform(1, 1, qRgba(10, 20, 30, 40))},
        {"transparent_colour", Support::MakeUniform(5, 2, qRgba(200, 100, 50, 0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = ImageUtils::EncodePng(c.picture);
        const QImage decoded = QImage::fromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "png");
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGBA8888), c.picture);
    }
    EXPECT_THROW(ImageUtils::EncodePng(QImage(4, 4, QImage::Format_RGB32)), std::runtime_error);
}

} // namespace
