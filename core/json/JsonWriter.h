// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Chimora {

// Builds compact JSON text member by member. The escaping is the strict web-safe form the data files
// have always used, so files written by any version of the program compare equal byte for byte.
class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view name);

    JsonWriter& String(std::string_view value);
    JsonWriter& String(const std::string& value) { return String(std::string_view(value)); }
    JsonWriter& String(const char* value) { return String(std::string_view(value)); }
    JsonWriter& String(const std::optional<std::string>& value);
    JsonWriter& Int(int64_t value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();
    // Shortest text that the reader reads back to the same double (0 for -0, an exponent for whole numbers too
    // large for 64-bit integers); throws std::invalid_argument for NaN and infinities, which JSON cannot hold.
    JsonWriter& Double(double value);
    JsonWriter& Double(const std::optional<double>& value);
    // Inserts already-encoded JSON text as one value.
    JsonWriter& Raw(std::string_view json);

    const std::string& Text() const { return _text; }
    std::string Take() { return std::move(_text); }

    static void AppendEscaped(std::string& out, std::string_view utf8);

private:
    void BeforeValue();

    std::string _text;
    bool _needComma = false;
};

} // namespace Chimora
