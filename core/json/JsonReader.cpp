// SPDX-License-Identifier: MIT
#include "JsonReader.h"

#include <limits>

namespace Chimora::JsonReader {
namespace {

using simdjson::dom::element_type;

// Every typed getter below reports a mismatch here, so all messages share one shape, for example
// "The value of 'volume' is not true or false."
[[noreturn]] void Fail(std::string_view name, std::string_view expected)
{
    throw JsonReadError("The value of '" + std::string(name) + "' is not " + std::string(expected) + ".");
}

} // namespace

std::string_view WithoutBom(std::string_view text)
{
    // Only one mark is removed, and only at the very start.
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    if (text.substr(0, Bom.size()) == Bom)
        text.remove_prefix(Bom.size());
    return text;
}

namespace {

simdjson::dom::element Checked(simdjson::simdjson_result<simdjson::dom::element> result)
{
    simdjson::dom::element root;
    // get() returns a nonzero error code on failure. simdjson's own message for that code follows
    // the fixed prefix.
    if (const auto error = std::move(result).get(root))
        throw JsonReadError(std::string("The file is not valid JSON: ") + simdjson::error_message(error));
    return root;
}

} // namespace

simdjson::dom::element Parse(simdjson::dom::parser& parser, std::string_view text)
{
    // padded_string copies the text into a buffer with padding past its end. That makes any view
    // safe to parse, at the cost of that copy.
    return Checked(parser.parse(simdjson::padded_string(WithoutBom(text))));
}

simdjson::dom::element Parse(simdjson::dom::parser& parser, const std::string& text)
{
    // simdjson may read up to SIMDJSON_PADDING bytes past the end. If the string's spare capacity
    // is shorter than that, the copying overload is used instead.
    if (text.capacity() - text.size() < simdjson::SIMDJSON_PADDING)
        return Parse(parser, std::string_view(text));
    const auto body = WithoutBom(text);
    // false tells simdjson not to copy. This relies on the spare capacity checked above.
    return Checked(parser.parse(body.data(), body.size(), false));
}

bool IsNull(simdjson::dom::element value)
{
    return value.type() == element_type::NULL_VALUE;
}

bool GetBool(simdjson::dom::element value, std::string_view name)
{
    // There is no coercion: a string "true" or a number 1 fails here.
    if (value.type() != element_type::BOOL)
        Fail(name, "true or false");
    return value.get_bool().value_unsafe();
}

int64_t GetInt64(simdjson::dom::element value, std::string_view name)
{
    // simdjson types integers above the int64 maximum as UINT64, and 1.0 as DOUBLE. Both fail this
    // check.
    if (value.type() != element_type::INT64)
        Fail(name, "a whole number that fits in 64 bits");
    return value.get_int64().value_unsafe();
}

int32_t GetInt32(simdjson::dom::element value, std::string_view name)
{
    if (value.type() != element_type::INT64)
        Fail(name, "a whole number that fits in 32 bits");
    const int64_t number = value.get_int64().value_unsafe();
    // For example, 2147483648 passes the type check but fails here.
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
        Fail(name, "a whole number that fits in 32 bits");
    return static_cast<int32_t>(number);
}

std::optional<std::string> GetNullableString(simdjson::dom::element value, std::string_view name)
{
    // Null is accepted before the type check. An empty string gives "", not nullopt.
    if (IsNull(value))
        return std::nullopt;
    if (value.type() != element_type::STRING)
        Fail(name, "a string or null");
    return std::string(value.get_string().value_unsafe());
}

std::optional<double> GetNullableDouble(simdjson::dom::element value, std::string_view name)
{
    switch (value.type()) {
    case element_type::NULL_VALUE:
        return std::nullopt;
    case element_type::INT64:
        return static_cast<double>(value.get_int64().value_unsafe());
    // Converting to double can round values above 2^53.
    case element_type::UINT64:
        return static_cast<double>(value.get_uint64().value_unsafe());
    case element_type::DOUBLE:
        return value.get_double().value_unsafe();
    default:
        // Fail never returns, so no return is needed after the switch.
        Fail(name, "a number or null");
    }
}

} // namespace Chimora::JsonReader
