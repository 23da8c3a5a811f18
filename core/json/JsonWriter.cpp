// SPDX-License-Identifier: MIT
#include "JsonWriter.h"

#include "StringUtils.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace Chimora {
namespace {

// Uppercase digits, so each code unit has exactly one escaped text.
constexpr char Hex[] = "0123456789ABCDEF";

void AppendUnicodeEscape(std::string& out, uint32_t unit)
{
    out += "\\u";
    out += Hex[(unit >> 12) & 0xF];
    out += Hex[(unit >> 8) & 0xF];
    out += Hex[(unit >> 4) & 0xF];
    out += Hex[unit & 0xF];
}

} // namespace

void JsonWriter::AppendEscaped(std::string& out, std::string_view utf8)
{
    out += '"';
    for (size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // Printable ASCII is copied as it is, one byte per step, without decoding.
        if (byte >= 0x20 && byte < 0x7F) {
            ++i;
            switch (byte) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
            case '&':
            case '\'':
            case '+':
            case '<':
            case '>':
            case '`':
                AppendUnicodeEscape(out, byte);
                break;
            default:
                out += static_cast<char>(byte);
            }
            continue;
        }
        // Everything else (control bytes, DEL and non-ASCII) is decoded here. Each malformed byte
        // arrives as U+FFFD, so the output stays valid JSON.
        const uint32_t cp = StringUtils::DecodeUtf8(utf8, i);
        switch (cp) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            // A character beyond the BMP becomes a surrogate pair, as in ToUtf16.
            if (cp >= 0x10000) {
                const uint32_t v = cp - 0x10000;
                AppendUnicodeEscape(out, 0xD800 + (v >> 10));
                AppendUnicodeEscape(out, 0xDC00 + (v & 0x3FF));
            } else {
                AppendUnicodeEscape(out, cp);
            }
        }
    }
    out += '"';
}

// _needComma is true after any complete value. A sibling written next gets its comma here.
void JsonWriter::BeforeValue()
{
    if (_needComma)
        _text += ',';
    _needComma = true;
}

JsonWriter& JsonWriter::BeginObject()
{
    BeforeValue();
    _text += '{';
    // The first member or element after an opening bracket gets no comma.
    _needComma = false;
    return *this;
}

JsonWriter& JsonWriter::EndObject()
{
    // An end does not call BeforeValue, since no comma goes before a closing bracket. The
    // container then counts as one finished value for what follows it.
    _text += '}';
    _needComma = true;
    return *this;
}

JsonWriter& JsonWriter::BeginArray()
{
    BeforeValue();
    _text += '[';
    _needComma = false;
    return *this;
}

JsonWriter& JsonWriter::EndArray()
{
    _text += ']';
    _needComma = true;
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name)
{
    BeforeValue();
    AppendEscaped(_text, name);
    _text += ':';
    // The value right after the colon gets no comma. For example, BeginObject, Key("a"), Int(1),
    // Key("b"), Int(2), EndObject writes {"a":1,"b":2}.
    _needComma = false;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value)
{
    BeforeValue();
    AppendEscaped(_text, value);
    return *this;
}

JsonWriter& JsonWriter::String(const std::optional<std::string>& value)
{
    return value ? String(std::string_view(*value)) : Null();
}

JsonWriter& JsonWriter::Int(int64_t value)
{
    BeforeValue();
    // 24 chars hold the longest int64, "-9223372036854775808", which is 20 chars.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    _text.append(buffer, end);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value)
{
    BeforeValue();
    _text += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null()
{
    BeforeValue();
    _text += "null";
    return *this;
}

JsonWriter& JsonWriter::Double(double value)
{
    // This throws before anything is written, so the text stays unchanged.
    if (!std::isfinite(value))
        throw std::invalid_argument("A JSON number must be finite.");
    BeforeValue();
    // -0 reads back as 0 anyway; writing it so keeps one text per value.
    if (value == 0) {
        _text += '0';
        return *this;
    }
    char buffer[32];
    // to_chars with no format writes the shortest text that reads back to the same double.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    // A whole number written out in full beyond 64 bits (2^64 as 18446744073709551616) is one the reader
    // refuses; the exponent form of the same shortest digits reads back to the same double.
    constexpr double Int64Limit = 9223372036854775808.0;
    // Int64Limit is 2^63. Below it, an integral text is an integer the reader accepts.
    if (std::fabs(value) >= Int64Limit && std::string_view(buffer, end).find_first_of(".e") == std::string_view::npos)
        end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    _text.append(buffer, end);
    return *this;
}

JsonWriter& JsonWriter::Double(const std::optional<double>& value)
{
    return value ? Double(*value) : Null();
}

JsonWriter& JsonWriter::Raw(std::string_view json)
{
    // The text is inserted without checking. It counts as one value for comma placement.
    BeforeValue();
    _text += json;
    return *this;
}

} // namespace Chimora
