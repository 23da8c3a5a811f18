// SPDX-License-Identifier: MIT
#include "BaseSettings.h"
#include "ControlUtils.h"
#include "DateTimeUtils.h"
#include "FakeClock.h"
#include "StringUtils.h"

#include <gtest/gtest.h>

using namespace Chimora;
using namespace std::chrono;
using Support::At;

namespace {

// Resets the shared 24-hour flag after each test, so a test that switched it on never leaves it
// set for the next.
class ClockFlag : public testing::Test {
protected:
    void TearDown() override { UseTwentyFourHourClock = false; }
};

TEST_F(ClockFlag, ShortTimeOnBothClocks)
{
    // Short times drop seconds (17:30:59 shows as 17:30), and the 24-hour form has no leading zero
    // on the hour.
    const std::tuple<Ticks, const char*, const char*> cases[] = {
        {Ticks::zero(), "12:00 AM", "0:00"},
        {hours(8) + minutes(5), "8:05 AM", "8:05"},
        {hours(12), "12:00 PM", "12:00"},
        {hours(12) + minutes(30), "12:30 PM", "12:30"},
        {hours(17) + minutes(30) + seconds(59), "5:30 PM", "17:30"},
        {minutes(15), "12:15 AM", "0:15"},
        // A negative time of day (a hand-edited file) shows, and is armed, as its magnitude.
        {-(hours(23) + minutes(59) + seconds(59)), "11:59 PM", "23:59"},
        {-(hours(10) + minutes(59) + seconds(59)), "10:59 AM", "10:59"},
    };
    // Each case is read twice, once under each setting of the flag.
    for (const auto& [time, twelve, twentyFour] : cases) {
        UseTwentyFourHourClock = false;
        EXPECT_EQ(DateTimeUtils::ToShortTimeFormat(time), twelve);
        UseTwentyFourHourClock = true;
        EXPECT_EQ(DateTimeUtils::ToShortTimeFormat(time), twentyFour);
    }
}

TEST_F(ClockFlag, DetailedTimeShowsTheDateOnAnotherDayOfTheMonth)
{
    // The fake clock fixes today as 3 June, which decides whether a date is shown.
    Support::FakeClock clock(At(2025, 6, 3, 9));
    // Unlike the short form, the detailed 24-hour form pads the hour: 08:00:00.
    const std::tuple<LocalDateTime, const char*, const char*> cases[] = {
        {At(2025, 6, 3, 14, 5), "2:05:00 PM", "14:05:00"},
        {At(2025, 6, 4, 8), "6/4/25 8:00:00 AM", "6/4/25 08:00:00"},
        {At(2025, 7, 3, 0, 0, 9), "12:00:09 AM", "00:00:09"}, // same day of another month counts as today
        {At(2025, 12, 31, 23, 59, 59), "12/31/25 11:59:59 PM", "12/31/25 23:59:59"},
    };
    for (const auto& [time, twelve, twentyFour] : cases) {
        UseTwentyFourHourClock = false;
        EXPECT_EQ(DateTimeUtils::ToDetailedTime(time), twelve);
        UseTwentyFourHourClock = true;
        EXPECT_EQ(DateTimeUtils::ToDetailedTime(time), twentyFour);
    }
}

TEST(TimeTexts, DurationFieldText)
{
    // The field shows hours, minutes and seconds only: a whole day is dropped, 90 s carries into
    // 00:01:30, and a negative value gets a leading minus.
    EXPECT_EQ(DateTimeUtils::FormatTimeInputDisplayValue(minutes(15)), "00:15:00");
    EXPECT_EQ(DateTimeUtils::FormatTimeInputDisplayValue(-minutes(5)), "-00:05:00");
    EXPECT_EQ(DateTimeUtils::FormatTimeInputDisplayValue(hours(23) + minutes(59) + seconds(59)), "23:59:59");
    EXPECT_EQ(DateTimeUtils::FormatTimeInputDisplayValue(days(1) + hours(2)), "02:00:00");
    EXPECT_EQ(DateTimeUtils::FormatTimeInputDisplayValue(-seconds(90)), "-00:01:30");
    EXPECT_TRUE(DateTimeUtils::IsNegative(-Ticks(1)));
    // Zero itself is not negative.
    EXPECT_FALSE(DateTimeUtils::IsNegative(Ticks::zero()));
}

// The text to parse, whether a minus or "before" may make it negative, and the expected value.
struct ParseCase {
    const char* text;
    bool allowNegative;
    Ticks expected;
};

class ParseTimeString : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTimeString, ReadsTheWalk)
{
    EXPECT_EQ(DateTimeUtils::ParseTimeString(GetParam().text, GetParam().allowNegative), GetParam().expected)
        << GetParam().text;
}

// Two fields read as minutes and seconds, a bare number as seconds, and longer digit strings split
// in pairs from the right: "1234" is 12 min 34 s, "123456" 12 h 34 min 56 s; an hour of 24 is
// expected to read as 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseTimeString,
    testing::Values(ParseCase{"1:2:3", false, hours(1) + minutes(2) + seconds(3)},
                    ParseCase{"12:34:56", false, hours(12) + minutes(34) + seconds(56)},
                    ParseCase{"5:30", false, minutes(5) + seconds(30)}, ParseCase{"90", false, seconds(90)},
                    ParseCase{"1234", false, minutes(12) + seconds(34)},
                    ParseCase{"123456", false, hours(12) + minutes(34) + seconds(56)},
                    ParseCase{"1234567", false, hours(23) + minutes(46) + seconds(7)},
                    ParseCase{"99:00:00", false, hours(23)}, ParseCase{"", false, Ticks::zero()},
                    ParseCase{"-5:00", false, -minutes(5)}, ParseCase{"5:-00", true, -minutes(5)},
                    ParseCase{"5:-00", false, minutes(5)}, ParseCase{"24:00:00", false, Ticks::zero()},
                    ParseCase{"24:30:00", false, minutes(30)}, ParseCase{"-24:30:00", false, -minutes(30)},
                    ParseCase{"1:2:3:4", false, hours(12) + minutes(3) + seconds(4)},
                    ParseCase{"1\xC3\xA9", false, seconds(10)},
                    ParseCase{"\xC0\xAD"
                              "4",
                              false, seconds(4)},
                    ParseCase{"\xF0\x9F\x8E\xB5"
                              "5",
                              false, seconds(5)}));

class ParseDurationWords : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseDurationWords, ReadsTheUnits)
{
    EXPECT_EQ(DateTimeUtils::ParseTimeString(GetParam().text, GetParam().allowNegative), GetParam().expected)
        << GetParam().text;
}

// Units ignore case and surrounding spaces, repeated units add up ("10 m 5 m" is 15 min), and
// "before" or a minus negates only when negatives are allowed.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseDurationWords,
    testing::Values(ParseCase{"15 minutes", false, minutes(15)}, ParseCase{"15m", false, minutes(15)},
                    ParseCase{"1 h 30 min", false, hours(1) + minutes(30)}, ParseCase{"90 s", false, seconds(90)},
                    ParseCase{"2 minutes before", true, -minutes(2)}, ParseCase{"2 minutes after", true, minutes(2)},
                    ParseCase{"2 minutes before", false, minutes(2)}, ParseCase{"-15 min", true, -minutes(15)},
                    ParseCase{"-15 min", false, minutes(15)},
                    ParseCase{"1h30m15s", false, hours(1) + minutes(30) + seconds(15)},
                    ParseCase{"  1 Hour 30 MINUTES  ", false, hours(1) + minutes(30)},
                    ParseCase{"1 hr 1 sec", false, hours(1) + seconds(1)},
                    ParseCase{"1 second 2 seconds 1 minute", false, minutes(1) + seconds(3)},
                    ParseCase{"10 m 5 m", false, minutes(15)}, ParseCase{"0 min", true, Ticks::zero()},
                    ParseCase{"- 5 min BEFORE", true, Ticks::zero()}, // both signs: read as digits
                    // More than a field holds is the most it holds.
                    ParseCase{"30 hours", false, hours(23) + minutes(59) + seconds(59)},
                    ParseCase{"99999999999999999999999 s before", true, -(hours(23) + minutes(59) + seconds(59))},
                    // Not wholly numbers with units: read by the digits as ever.
                    ParseCase{"1h30", false, minutes(10) + seconds(30)}, ParseCase{"15 mins", false, hours(23)},
                    ParseCase{"1.5 h", false, hours(1) + minutes(5)}, ParseCase{"m", false, Ticks::zero()},
                    ParseCase{"before", true, Ticks::zero()}, ParseCase{"5 min soon", false, Ticks::zero()},
                    ParseCase{"5 min, 3 s", false, minutes(3)}, ParseCase{"5 min before 3 s", true, minutes(3)}));

// Each text is parsed, held to the field's range and written back; the minimum is in seconds.
TEST(FormatAsTime, HoldsEachFieldToItsRange)
{
    const std::tuple<const char*, bool, int32_t, const char*> cases[] = {
        {"-5:00", false, 10, "00:00:10"},
        {"3", false, 10, "00:00:10"},
        {"0:30", false, 10, "00:00:30"},
        {"", false, 10, "00:00:10"},
        {"-5:00", true, 0, "-00:05:00"},
        {"0", true, 0, "00:00:00"},
        {"1:30:00", true, 0, "01:30:00"},
        {"2 minutes before", true, 0, "-00:02:00"},
        {"2 minutes before", false, 10, "00:02:00"},
        {"5 s", false, 10, "00:00:10"},
    };
    for (const auto& [text, allowNegative, minimum, expected] : cases) {
        const auto result = ControlUtils::FormatAsTime(text, allowNegative, minimum);
        EXPECT_EQ(result.text, expected) << text;
        // The value handed back must format to the very same text, so text and value agree.
        EXPECT_EQ(DateTimeUtils::FormatTimeInputDisplayValue(result.value), expected);
    }
    // The match is exact and case-sensitive, and no name at all is not a match.
    EXPECT_TRUE(ControlUtils::IsReminderAlert(std::string("ReminderAlert")));
    EXPECT_FALSE(ControlUtils::IsReminderAlert(std::string("reminderalert")));
    EXPECT_FALSE(ControlUtils::IsReminderAlert(std::nullopt));
}

TEST(TimeTexts, DurationWords)
{
    // Units run from weeks to seconds, joined by commas, with zero units left out, singular for 1
    // and the sign dropped; zero reads as "0 milliseconds".
    const std::pair<int32_t, const char*> cases[] = {
        {900, "15 minutes"},
        {60, "1 minute"},
        {5400, "1 hour, 30 minutes"},
        {3661, "1 hour, 1 minute, 1 second"},
        {86399, "23 hours, 59 minutes, 59 seconds"},
        {694861, "1 week, 1 day, 1 hour, 1 minute"},
        {-300, "5 minutes"},
        {0, "0 milliseconds"},
        {604800, "1 week"},
        {-2147483647 - 1, "3550 weeks, 5 days, 3 hours, 14 minutes"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(DateTimeUtils::ToDurationText(seconds), text);
}

TEST(StringUtils, PluralizeAndTrimStart)
{
    // The singular is used only for a count of exactly 1; zero takes the plural.
    EXPECT_EQ(StringUtils::Pluralize(1, "alert", "alerts"), "1 alert");
    EXPECT_EQ(StringUtils::Pluralize(0, "alert", "alerts"), "0 alerts");
    EXPECT_EQ(StringUtils::Pluralize(3, "alert", "alerts"), "3 alerts");
    EXPECT_EQ(StringUtils::TrimStart("/home/u/Sounds/bells/a.wav", "/home/u/Sounds/"), "bells/a.wav");
    // A path without the prefix comes back unchanged.
    EXPECT_EQ(StringUtils::TrimStart("/other/a.wav", "/home/u/Sounds/"), "/other/a.wav");
}

} // namespace
