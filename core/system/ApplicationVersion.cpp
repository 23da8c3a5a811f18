// SPDX-License-Identifier: MIT
#include "ApplicationVersion.h"

#include <charconv>

namespace Chimora::SystemUtils {

std::optional<std::string> ThreePartVersion(std::string_view version)
{
    int parts[3] = {0, 0, 0};
    size_t count = 0;
    for (size_t start = 0;; ++count) {
        const size_t dot = version.find('.', start);
        const std::string_view part = version.substr(start, dot == std::string_view::npos ? dot : dot - start);
        int number = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
        // The digit check also turns away a leading "-", which from_chars would accept, and an int
        // overflow fails through error.
        if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos || error != std::errc() ||
            end != part.data() + part.size())
            return std::nullopt;
        if (count < 3)
            parts[count] = number;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]);
}

std::optional<std::string> GetApplicationVersion()
{
#ifdef CHIMORA_VERSION
    // Without CHIMORA_VERSION defined at build time there is no version.
    return ThreePartVersion(CHIMORA_VERSION);
#else
    return std::nullopt;
#endif
}

} // namespace Chimora::SystemUtils
