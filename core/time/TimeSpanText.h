// SPDX-License-Identifier: MIT
#pragma once

#include "Ticks.h"

#include <optional>
#include <string>
#include <string_view>

namespace Chimora {

namespace TimeSpanText {

// The constant form: [-][d.]hh:mm:ss[.fffffff], days only when there is at least one, the fraction only when
// there is one (always seven digits).
std::string Format(Ticks value);
// Reads the constant form back; the fraction may have one to seven digits. Anything else gives none.
std::optional<Ticks> Parse(std::string_view text);

} // namespace TimeSpanText

} // namespace Chimora
