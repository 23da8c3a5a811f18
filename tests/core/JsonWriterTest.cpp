#include "JsonWriter.h"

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

TEST_P(JsonEscape, WritesTheWebSafeForm)
{
    std::string out;
    JsonWriter::AppendEscaped(out, GetParam().input);
    EXPECT_EQ(out, "\"" + GetParam().expected + "\"");
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonEscape,
    testing::Values(EscapeCase{"plain", "Stretch 1", "Stretch 1"},
                    EscapeCase{"backslash", "C:\\Users", "C:\\\\Users"},
                    EscapeCase{"quote", "say \"hi\"", "say \\u0022hi\\u0022"},
                    EscapeCase{"html", "&'+<>`", "\\u0026\\u0027\\u002B\\u003C\\u003E\\u0060"},
                    EscapeCase{"short_controls", "\n\r\t\b\f", "\\n\\r\\t\\b\\f"},
                    EscapeCase{"other_controls", std::string("\x01\x1f\x7f", 3), "\\u0001\\u001F\\u007F"},
                    EscapeCase{"latin", "Caf\xC3\xA9", "Caf\\u00E9"},
                    EscapeCase{"beyond_basic_plane", "\xF0\x9F\x98\x80", "\\uD83D\\uDE00"},
                    EscapeCase{"broken_utf8", "a\xC3(", "a\\uFFFD("},
                    EscapeCase{"slash_kept", "a/b", "a/b"}),
    [](const auto& info) { return info.param.name; });

TEST(JsonWriter, WritesCompactMembersAndShortestNumbers)
{
    JsonWriter json;
    json.BeginObject()
        .Key("A").Double(800.0)
        .Key("B").Double(812.5)
        .Key("C").Double(0.1)
        .Key("D").Double(std::optional<double>())
        .Key("E").Int(-9223372036854775807LL - 1)
        .Key("F").BeginArray().Bool(true).Null().EndArray()
        .Key("G").String(std::optional<std::string>())
        .EndObject();
    EXPECT_EQ(json.Text(), R"({"A":800,"B":812.5,"C":0.1,"D":null,"E":-9223372036854775808,"F":[true,null],"G":null})");
}

TEST(JsonWriter, RefusesNumbersJsonCannotHold)
{
    JsonWriter json;
    EXPECT_THROW(json.Double(std::nan("")), std::invalid_argument);
    EXPECT_THROW(json.Double(INFINITY), std::invalid_argument);
}

} // namespace
