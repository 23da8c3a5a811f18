// SPDX-License-Identifier: MIT
#include "ColorUtils.h"
#include "TestSupport.h"
#include "TopColor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Chimora;
using ImageUtils::FromHex;
using ImageUtils::ToHex;

namespace {

// Color's first field is alpha, so 17 and 255 give the same text. Each colour channel becomes two
// upper-case hex digits, and nullopt stays nullopt.
TEST(ColorText, ToHexWritesUpperCaseRgbAndIgnoresAlpha)
{
    struct Case {
        std::optional<Color> color;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {Color{255, 255, 0, 0}, "#FF0000"},
        {Color{17, 255, 0, 0}, "#FF0000"},
        {Color{0, 0x1A, 0x2B, 0x3C}, "#1A2B3C"},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToHex(c.color), c.text) << (c.text ? *c.text : "none");
}

// A three-digit form repeats each digit, so "#abc" gives AA, BB, CC. Web names match in any case.
// Every accepted colour gets alpha 255. The text is refused when it is empty, has a wrong digit
// count (5 or 8), has a non-hex digit, has no '#', is a lone '#', or has a trailing space.
TEST(ColorText, FromHexReadsHexAndWebNamesAsOpaque)
{
    struct Case {
        std::optional<std::string> text;
        std::optional<Color> color;
    };
    const Case cases[] = {
        {"#FF0000", Color{255, 255, 0, 0}},
        {"#ff8000", Color{255, 255, 128, 0}},
        {"#0F0", Color{255, 0, 255, 0}},
        {"#abc", Color{255, 0xAA, 0xBB, 0xCC}},
        {"Red", Color{255, 255, 0, 0}},
        {"DARKSLATEGRAY", Color{255, 47, 79, 79}},
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"garbage", std::nullopt},
        {"#12345", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#FF000080", std::nullopt},
        {"FF0000", std::nullopt},
        {"#", std::nullopt},
        {"red ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FromHex(c.text), c.color) << (c.text ? "'" + *c.text + "'" : "null");
}

// Null and empty input log nothing. Any other text logs one debug line that repeats it.
TEST(ColorText, FromHexLogsTheTextItReads)
{
    Support::CapturedLog log;
    FromHex(std::nullopt);
    FromHex(std::string());
    EXPECT_TRUE(log.Lines().empty());
    FromHex(std::string("#0F0"));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"DBG Getting color from hex: #0F0"});
}

// These cases pin the boundary. Grey at 120 is dark and one step up is not. A bright channel still
// counts as dark when both other channels are 60, but not when one of them is 61.
TEST(ColorFilter, IsDarkColorAtThreshold120)
{
    struct Case {
        uint8_t r, g, b;
        bool dark;
    };
    const Case cases[] = {
        {120, 120, 120, true}, {121, 120, 120, false}, {200, 60, 60, true},
        {200, 61, 60, false},  {60, 200, 60, true},    {255, 255, 255, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageUtils::IsDarkColor(c.r, c.g, c.b, 120), c.dark)
            << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

// Lightness here is (max+min)/510. So 153,100,0 gives 153/510 = 0.3 and 255,102,102 gives 357/510
// = 0.7, and both bounds are inclusive. Saturation is (max-min)/(max+min), so 140,100,60 gives
// 80/200 = 0.4. 200,60,60 passes both tests (0.51 and 0.54) but is refused as dark.
TEST(ColorFilter, CandidatesNeedLightnessAndSaturationInRange)
{
    struct Case {
        Rgba pixel;
        bool kept;
    };
    const Case cases[] = {
        {{153, 100, 0, 255}, true},                                   // lightness exactly 0.3
        {{152, 100, 0, 255}, false},                                  // just below
        {{255, 102, 102, 255}, true},                                 // lightness exactly 0.7
        {{255, 103, 103, 255}, false}, {{140, 100, 60, 255}, true},   // saturation exactly 0.4
        {{139, 100, 60, 255}, false},  {{128, 128, 128, 255}, false}, // grey
        {{200, 60, 60, 255}, false},                                  // dark: two channels at most 60
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageUtils::IsAccentCandidate(c.pixel), c.kept)
            << int(c.pixel.R) << "," << int(c.pixel.G) << "," << int(c.pixel.B);
}

// Pixels given column by column, each column top to bottom.
ImageUtils::TopColorResult TopOfColumns(int width, int height, const std::vector<Rgba>& columns)
{
    // Turns column-major input into packed rows, moving columns[x*height+y] to rows[y*width+x].
    // For example, 2x2 {grey, blue, red, grey} becomes rows grey,red and blue,grey.
    std::vector<Rgba> rows(columns.size());
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            rows[size_t(y) * width + x] = columns[size_t(x) * height + y];
    // The stride is width*4 bytes: rows are packed with four bytes per pixel.
    return ImageUtils::FindTopColor(reinterpret_cast<const uint8_t*>(rows.data()), width, height, size_t(width) * 4);
}

TEST(TopColor, MostFrequentCandidateWinsAndTiesGoToTheFirstMetColumnWise)
{
    const Rgba grey{128, 128, 128, 255};
    const Rgba red{220, 70, 70, 255};
    const Rgba blue{70, 90, 220, 255};
    const Rgba green{70, 200, 90, 255};
    // Row by row red is met first; column by column blue is.
    auto tie = TopOfColumns(2, 2, {grey, blue, red, grey});
    EXPECT_EQ(tie.Top, blue);
    EXPECT_EQ(tie.DistinctCount, 3u);
    // A colour seen more often wins wherever it is; greys never do, however many.
    auto counted = TopOfColumns(3, 3, {grey, grey, grey, blue, grey, green, grey, green, green});
    EXPECT_EQ(counted.Top, green);
    // Alpha is part of the value: the same colour at two alphas is counted apart.
    auto alpha = TopOfColumns(3, 1, {red, Rgba{220, 70, 70, 10}, Rgba{220, 70, 70, 10}});
    EXPECT_EQ(alpha.Top, (Rgba{220, 70, 70, 10}));
    EXPECT_EQ(ImageUtils::GetNearestColor(alpha.Top), (Color{255, 220, 70, 70}));
}

TEST(TopColor, NoCandidateGivesTransparentBlackThatBecomesOpaqueBlack)
{
    // 90,20,20 has lightness 110/510, about 0.22. 255,240,240 has 495/510, about 0.97. With no
    // candidate, Top stays the value-initialised Rgba{}.
    const std::vector<std::vector<Rgba>> pictures = {
        {{0, 0, 0, 255}, {128, 128, 128, 255}, {250, 250, 250, 255}}, // greys
        {{90, 20, 20, 255}, {30, 30, 110, 255}, {100, 110, 60, 255}}, // too dark
        {{255, 240, 240, 255}, {200, 190, 190, 255}},                 // too light, too weak
    };
    for (const auto& picture : pictures) {
        const auto result = TopOfColumns(int(picture.size()), 1, picture);
        EXPECT_EQ(result.Top, Rgba{});
        EXPECT_EQ(ImageUtils::GetNearestColor(result.Top), (Color{255, 0, 0, 0}));
    }
}

} // namespace
