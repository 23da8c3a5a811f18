// SPDX-License-Identifier: MIT
#include "JsonWriter.h"
#include "JsonReader.h"

#include <gtest/gtest.h>

#include <cmath>

using Chimora::JsonWriter;

namespace {

struct EscapeCase {
    const char* name;
    std::string input;
    std::string expected;
};

class JsonEscape : public testing::TestWithParam<EscapeCase> {};

// Each table row is escaped on its own and must come back wrapped in double quotes.
TEST_P(JsonEscape, WritesTheWebSafeForm)
{
    std::string out;
    JsonWriter::AppendEscaped(out, GetParam().input);
    EXPECT_EQ(out, "\"" + GetParam().expected + "\"");
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonEscape,
    testing::Values(EscapeCase{"plain", "Stretch 1", "Stretch 1"}, EscapeCase{"backslash", "C:\\Users", "C:\\\\Users"},
                    EscapeCase{"quote", "say \"hi\"", "say \\u0022hi\\u0022"},
                    EscapeCase{"html", "&'+<>`", "\\u0026\\u0027\\u002B\\u003C\\u003E\\u0060"},
                    EscapeCase{"short_controls", "\n\r\t\b\f", "\\n\\r\\t\\b\\f"},
                    EscapeCase{"other_controls", std::string("\x01\x1f\x7f", 3), "\\u0001\\u001F\\u007F"},
                    EscapeCase{"latin", "Caf\xC3\xA9", "Caf\\u00E9"},
                    EscapeCase{"beyond_basic_plane", "\xF0\x9F\x98\x80", "\\uD83D\\uDE00"},
                    EscapeCase{"broken_utf8", "a\xC3(", "a\\uFFFD("}, EscapeCase{"slash_kept", "a/b", "a/b"}),
    [](const auto& info) { return info.param.name; });

TEST(JsonWriter, WritesCompactMembersAndShortestNumbers)
{
    JsonWriter json;
    // An empty optional writes null for Double and String alike, and Int takes the smallest int64
    // in full.
    json.BeginObject()
        .Key("A")
        .Double(800.0)
        .Key("B")
        .Double(812.5)
        .Key("C")
        .Double(0.1)
        .Key("D")
        .Double(std::optional<double>())
        .Key("E")
        .Int(-9223372036854775807LL - 1)
        .Key("F")
        .BeginArray()
        .Bool(true)
        .Null()
        .EndArray()
        .Key("G")
        .String(std::optional<std::string>())
        .EndObject();
    // No spaces between tokens, and 800.0 is written as "800", not "800.0".
    EXPECT_EQ(json.Text(), R"({"A":800,"B":812.5,"C":0.1,"D":null,"E":-9223372036854775808,"F":[true,null],"G":null})");
}

// Every number the writer puts out must be one the reader takes back as the same double: a settings file the
// reader refuses costs the user every setting.
TEST(JsonWriter, EveryFiniteDoubleReadsBackUnchanged)
{
    struct Case {
        double value;
        const char* text;
    };
    // Values from 2^63 upward, beyond int64, come out in exponent form, while the largest double
    // below 2^63 is still written as plain digits.
    const Case cases[] = {{0x1p64, "1.8446744073709552e+19"},
                          {-0x1p64, "-1.8446744073709552e+19"},
                          {0x1p63, "9.223372036854776e+18"},
                          {-0x1p63, "-9.223372036854776e+18"},
                          {9223372036854774784.0, "9223372036854774784"}, // the largest double below 2^63
                          {1.2345678901234568e20, "1.2345678901234568e+20"},
                          {-0.0, "0"},
                          {1e300, "1e+300"},
                          {1.7976931348623157e308, "1.7976931348623157e+308"},
                          {5e-324, "5e-324"},
                          {800, "800"},
                          {-812.5, "-812.5"}};
    for (const auto& c : cases) {
        JsonWriter json;
        json.Double(c.value);
        EXPECT_EQ(json.Text(), c.text);
        simdjson::dom::parser parser;
        try {
            const auto read =
                Chimora::JsonReader::GetNullableDouble(Chimora::JsonReader::Parse(parser, json.Text()), "N");
            // -0.0 == 0 holds, so this check alone can't tell the signs apart; the next line
            // checks that no negative zero came back.
            EXPECT_EQ(read, c.value) << c.text;
            EXPECT_FALSE(read && std::signbit(*read) && *read == 0) << "negative zero is written as 0";
        } catch (const Chimora::JsonReadError& e) {
            ADD_FAILURE() << c.text << ": " << e.what();
        }
    }
}

TEST(JsonWriter, RefusesNumbersJsonCannotHold)
{
    JsonWriter json;
    // NaN and infinity have no JSON form, so Double throws rather than write them.
    EXPECT_THROW(json.Double(std::nan("")), std::invalid_argument);
    EXPECT_THROW(json.Double(INFINITY), std::invalid_argument);
}

} // namespace
