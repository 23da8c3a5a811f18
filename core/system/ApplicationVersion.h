// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Chimora::SystemUtils {

// "major.minor.build" of this build of the program, or none for a build without a version.
std::optional<std::string> GetApplicationVersion();
// The first three numbers of a dotted version ("1.0.4.0" gives "1.0.4", "2.1" gives "2.1.0"); none when the text
// is not a dotted list of decimal numbers.
std::optional<std::string> ThreePartVersion(std::string_view version);

} // namespace Chimora::SystemUtils
