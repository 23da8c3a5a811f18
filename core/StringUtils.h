#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Chimora::StringUtils {

// "1 alert", "0 alerts", "3 alerts".
std::string Pluralize(int32_t count, std::string_view singular, std::string_view plural);
// The rest of text after prefix when text begins with it; otherwise text unchanged.
std::string TrimStart(std::string_view text, std::string_view prefix);

} // namespace Chimora::StringUtils
