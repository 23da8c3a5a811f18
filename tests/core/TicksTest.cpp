// SPDX-License-Identifier: MIT
#include "TimeSpanText.h"

#include <gtest/gtest.h>

using namespace Chimora;
using namespace std::chrono;

namespace {

struct SpanCase {
    const char* text;
    Ticks value;
};

class ConstantForm : public testing::TestWithParam<SpanCase> {};

TEST_P(ConstantForm, FormatsAndParsesBack)
{
    EXPECT_EQ(TimeSpanText::Format(GetParam().value), GetParam().text);
    EXPECT_EQ(TimeSpanText::Parse(GetParam().text), GetParam().value);
}

// Seven fraction digits are written, so one tick is a tenth of a microsecond: seconds(1) +
// Ticks(1) prints as 00:00:01.0000001. Days come before a dot, as in 1.02:03:04.
INSTANTIATE_TEST_SUITE_P(Table, ConstantForm,
                         testing::Values(SpanCase{"00:00:00", Ticks::zero()}, SpanCase{"08:00:00", hours(8)},
                                         SpanCase{"17:30:00", hours(17) + minutes(30)},
                                         SpanCase{"23:59:59", hours(23) + minutes(59) + seconds(59)},
                                         SpanCase{"1.02:03:04", days(1) + hours(2) + minutes(3) + seconds(4)},
                                         SpanCase{"-00:00:01", -seconds(1)},
                                         SpanCase{"00:00:01.0000001", seconds(1) + Ticks(1)},
                                         SpanCase{"00:00:00.5000000", milliseconds(500)}));

TEST(ConstantForm, RejectsAnythingElse)
{
    // Refused inputs include hour 24, minute or second 60, surrounding spaces, an empty or
    // eight-digit fraction, a leading plus and a day count too large.
    for (const char* text :
         {"", "8", "08:00", "24:00:00", "08:60:00", "08:00:60", "08:00:00 ", " 08:00:00", "08:00:00.",
          "08:00:00.12345678", "+08:00:00", "ab:cd:ef", "99999999.00:00:00", "08-00-00"})
        EXPECT_EQ(TimeSpanText::Parse(text), std::nullopt) << text;
}

// Parse also takes a one-digit hour and a short fraction that Format never writes: "0.5" reads as
// 500 ms.
TEST(ConstantForm, ReadsLenientForms)
{
    EXPECT_EQ(TimeSpanText::Parse("8:00:00"), hours(8));
    EXPECT_EQ(TimeSpanText::Parse("00:00:00.5"), milliseconds(500));
}

} // namespace
