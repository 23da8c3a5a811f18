// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Chimora::StringUtils {

// "1 alert", "0 alerts", "3 alerts".
std::string Pluralize(int32_t count, std::string_view singular, std::string_view plural);
// The rest of text after prefix when text begins with it; otherwise text unchanged.
std::string TrimStart(std::string_view text, std::string_view prefix);

// Decodes the UTF-8 sequence at text[i] and moves i past it. Malformed or overlong input decodes as U+FFFD,
// one byte at a time, so no byte sequence can pass for another character.
uint32_t DecodeUtf8(std::string_view text, size_t& i);
// The text with every byte that is not part of a well-formed UTF-8 sequence replaced by U+FFFD, as DecodeUtf8
// reads it; none when the text is well-formed already.
std::optional<std::string> RepairUtf8(std::string_view text);
// UTF-16 code units, the units a text box counts in.
std::u16string ToUtf16(std::string_view text);

} // namespace Chimora::StringUtils
