/*
 * Small text helpers: a counted noun and the removal of one leading prefix.
 */
#include "StringUtils.h"

namespace Chimora::StringUtils {

std::string Pluralize(int32_t count, std::string_view singular, std::string_view plural)
{
    return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

std::string TrimStart(std::string_view text, std::string_view prefix)
{
    // substr clamps to the text's length, so a prefix longer than text simply fails the
    // comparison.
    if (text.substr(0, prefix.size()) == prefix)
        text.remove_prefix(prefix.size());
    return std::string(text);
}

} // namespace Chimora::StringUtils
