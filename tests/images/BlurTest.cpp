// SPDX-License-Identifier: MIT
#include "GaussianBlur.h"
#include "ImagesTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

using namespace Chimora;

namespace {

// The full-size case under the thread checker, which slows the blur's threads tenfold, is a quarter of the
// pixels: still most of the kernel inside the picture, and done well within the suite's time.
#if defined(__SANITIZE_THREAD__)
constexpr int FullWidth = 500, FullHeight = 375;
#else
constexpr int FullWidth = 1000, FullHeight = 750;
#endif

struct BlurCase {
    const char* name;
    std::function<QImage()> make;
    double sigma;
    int radius;
    int threads;
    int sampleStep; // the exact reference is checked on every step-th row and column
};

// Failure messages name the case, not its bytes.
void PrintTo(const BlurCase& c, std::ostream* os)
{
    *os << c.name;
}

class BlurTest : public testing::TestWithParam<BlurCase> {};

TEST_P(BlurTest, StaysWithinTwoLevelsOfTheExactGaussian)
{
    const auto& c = GetParam();
    const QImage input = c.make();
    QImage blurred = input.copy();
    ImageUtils::GaussianBlur(blurred.bits(), blurred.width(), blurred.height(), size_t(blurred.bytesPerLine()), c.sigma,
                             c.radius, c.threads);
    EXPECT_LE(Support::MaxDifferenceToExactBlur(input, blurred, c.sigma, c.radius, c.sampleStep), 2);
}

// The background's own sigma and radius on small pictures (most of the kernel beyond the border, so the repeated
// edges carry much of the sum), a small sigma, and one picture at the full background size.
INSTANTIATE_TEST_SUITE_P(
    Pictures, BlurTest,
    testing::Values(BlurCase{"PhotoLike", [] { return Support::MakePhotoLike(240, 160); }, 100, 300, 1, 1},
                    BlurCase{"Checkerboard", [] { return Support::MakeCheckerboard(200, 130, 7); }, 100, 300, 3, 1},
                    BlurCase{"BrightPixel", [] { return Support::MakeBrightPixel(101, 99); }, 100, 300, 2, 1},
                    BlurCase{"NarrowStrip", [] { return Support::MakePhotoLike(5, 300); }, 100, 300, 4, 1},
                    BlurCase{"SmallSigma", [] { return Support::MakePhotoLike(150, 120); }, 4, 12, 1, 1},
                    BlurCase{"OnePixel", [] { return Support::MakeBrightPixel(1, 1); }, 100, 300, 1, 1},
                    BlurCase{"FullSizePhotoLike", [] { return Support::MakePhotoLike(FullWidth, FullHeight); }, 100,
                             300, 0, 9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlurThreads, BandsGiveTheSameResultAsOneThread)
{
    const QImage input = Support::MakePhotoLike(333, 217);
    QImage one = input.copy();
    QImage many = input.copy();
    ImageUtils::GaussianBlur(one.bits(), one.width(), one.height(), size_t(one.bytesPerLine()), 100, 300, 1);
    ImageUtils::GaussianBlur(many.bits(), many.width(), many.height(), size_t(many.bytesPerLine()), 100, 300, 7);
    EXPECT_EQ(one, many);
}

TEST(BlurStride, PaddingBeyondTheRowIsLeftAlone)
{
    // A row of 3 pixels in a 16-byte stride: the last 4 bytes of each row belong to someone else.
    std::vector<uint8_t> pixels(16 * 4, 0);
    for (int y = 0; y < 4; ++y) {
        for (int i = 0; i < 12; ++i)
            pixels[y * 16 + i] = uint8_t(y * 60 + i);
        std::fill_n(&pixels[y * 16 + 12], 4, 0xAB);
    }
    ImageUtils::GaussianBlur(pixels.data(), 3, 4, 16, 2, 6, 2);
    for (int y = 0; y < 4; ++y)
        for (int i = 12; i < 16; ++i)
            EXPECT_EQ(pixels[y * 16 + i], 0xAB);
}

} // namespace
