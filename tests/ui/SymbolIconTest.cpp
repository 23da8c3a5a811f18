// SPDX-License-Identifier: MIT
// Symbols drawn at the size their glyph was made for, so their strokes sit on whole pixels.
#include "SymbolIconProvider.h"

#include <gtest/gtest.h>

#include <QImage>

namespace Chimora {
namespace {

// Share of the drawn pixels that are only partly covered: the blur a glyph scaled to another size shows.
double Blur(const QImage& image)
{
    int drawn = 0;
    int partial = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            drawn += alpha > 0 ? 1 : 0;
            partial += alpha > 0 && alpha < 200 ? 1 : 0;
        }
    return drawn == 0 ? 1.0 : static_cast<double>(partial) / drawn;
}

TEST(SymbolIcon, EachSizeIsDrawnFromTheGlyphMadeForIt)
{
    SymbolIconProvider provider;
    for (const int size : {16, 20, 24}) {
        QSize reported;
        provider.requestImage(QStringLiteral("Navigation/1b1b1b/%1").arg(size), &reported, QSize(size, size));
        EXPECT_EQ(reported, QSize(size, size));
    }
    // The menu glyph's bars sit on whole pixels at 16 only when the 16-pixel glyph is drawn; the 20-pixel
    // glyph scaled down smears them over two rows.
    EXPECT_EQ(Blur(provider.requestImage(QStringLiteral("Navigation/1b1b1b/16"), nullptr, QSize(16, 16))), 0.0);
    EXPECT_GT(Blur(provider.requestImage(QStringLiteral("Navigation/1b1b1b/20"), nullptr, QSize(16, 16))), 0.1);

    EXPECT_EQ(SymbolIconProvider::GlyphSize(12), 16);
    EXPECT_EQ(SymbolIconProvider::GlyphSize(18), 16);
    EXPECT_EQ(SymbolIconProvider::GlyphSize(22), 20);
    EXPECT_EQ(SymbolIconProvider::GlyphSize(48), 24);
}

} // namespace
} // namespace Chimora
