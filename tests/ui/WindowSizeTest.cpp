// SPDX-License-Identifier: MIT
// The size the main window opens at, from whatever the settings file holds.
#include "WindowSize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace Chimora {
namespace {

// One row of the table: the stored width and height, either of which may be absent, the screen
// area available, and the size expected.
struct SizeCase {
    const char* name;
    std::optional<double> width;
    std::optional<double> height;
    QSize available;
    QSize expected;
};

// Googletest prints a failing parameter through this, so a failure shows the case's name.
void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.name;
}

class InitialWindowSize : public testing::TestWithParam<SizeCase> {};

TEST_P(InitialWindowSize, IsUsableAndOnScreen)
{
    const SizeCase& c = GetParam();
    EXPECT_EQ(WindowSize::Initial(c.width, c.height, c.available), c.expected);
}

// Most cases share this area; a stored 2000 by 1000 is clamped to it.
constexpr QSize Screen{1280, 770};
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

// Unusable values (not finite, zero or less, too large for any screen) give 900 by 600. A missing
// height alone takes 600, and fractions round, so 812.5 becomes 813. 300 by 200 is raised to the
// 800 by 500 minimum, a smaller screen wins over that minimum, and an empty screen size skips the
// clamp, keeping 2000. The last argument names each test after its case, so names must stay
// unique.
INSTANTIATE_TEST_SUITE_P(
    Stored, InitialWindowSize,
    testing::Values(SizeCase{"None", std::nullopt, std::nullopt, Screen, {900, 600}},
                    SizeCase{"Usable", 1000.0, 700.0, Screen, {1000, 700}},
                    SizeCase{"Fractional", 812.5, 600.4, Screen, {813, 600}},
                    SizeCase{"OnlyWidth", 1000.0, std::nullopt, Screen, {1000, 600}},
                    SizeCase{"BeyondInt", 3000000000.0, 3000000000.0, Screen, {900, 600}},
                    SizeCase{"Huge", 1e300, 1e300, Screen, {900, 600}},
                    SizeCase{"UnsignedMax", 18446744073709551615.0, 18446744073709551615.0, Screen, {900, 600}},
                    SizeCase{"Zero", 0.0, 0.0, Screen, {900, 600}},
                    SizeCase{"Negative", -100.0, -100.0, Screen, {900, 600}},
                    SizeCase{"BeyondAnyScreen", 100000.0, 100000.0, Screen, {900, 600}},
                    SizeCase{"NotANumber", Nan, Infinity, Screen, {900, 600}},
                    SizeCase{"BelowMinimum", 300.0, 200.0, Screen, {800, 500}},
                    SizeCase{"LargerThanScreen", 2000.0, 1000.0, Screen, {1280, 770}},
                    SizeCase{"ScreenSmallerThanMinimum", 900.0, 600.0, QSize(640, 400), {640, 400}},
                    SizeCase{"NoScreen", 2000.0, 300.0, QSize(), {2000, 500}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each side is checked on its own: 799 wide is refused however tall.
TEST(WindowSize, NothingBelowTheMinimumIsStored)
{
    EXPECT_TRUE(WindowSize::IsStorable({800, 500}));
    EXPECT_FALSE(WindowSize::IsStorable({799, 900}));
    EXPECT_FALSE(WindowSize::IsStorable({1, 1}));
    EXPECT_FALSE(WindowSize::IsStorable({0, 0}));
}

} // namespace
} // namespace Chimora
