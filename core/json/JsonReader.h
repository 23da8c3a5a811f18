// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <simdjson.h>

namespace Chimora {

// The reason a data file could not be read; its text is what the error log shows.
class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Strict readers over simdjson's DOM: a value of the wrong type is an error, never a guess.
namespace JsonReader {

// Parses the whole text (a leading UTF-8 byte-order mark is skipped). The element lives in the parser.
simdjson::dom::element Parse(simdjson::dom::parser& parser, std::string_view text);
// The same, parsing the text where it lies when the string has simdjson's padding to spare past its end (as a
// file read by FileUtils::ReadRegularFile has); otherwise a padded copy is parsed.
simdjson::dom::element Parse(simdjson::dom::parser& parser, const std::string& text);

// The text after a leading UTF-8 byte-order mark, if it has one.
std::string_view WithoutBom(std::string_view text);

bool IsNull(simdjson::dom::element value);
bool GetBool(simdjson::dom::element value, std::string_view name);
int32_t GetInt32(simdjson::dom::element value, std::string_view name);
int64_t GetInt64(simdjson::dom::element value, std::string_view name);
std::optional<std::string> GetNullableString(simdjson::dom::element value, std::string_view name);
std::optional<double> GetNullableDouble(simdjson::dom::element value, std::string_view name);

} // namespace JsonReader
} // namespace Chimora
