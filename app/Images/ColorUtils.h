// SPDX-License-Identifier: MIT
#pragma once

#include "Color.h"

#include <optional>
#include <string>

namespace Chimora::ImageUtils {

// "#RRGGBB" in upper case; alpha is not part of the text. No colour gives none.
std::optional<std::string> ToHex(const std::optional<Color>& color);
// "#RRGGBB", "#RGB" or a named web colour (any case), always opaque. None, an empty text or a text that is not a
// colour gives none.
std::optional<Color> FromHex(const std::optional<std::string>& hex);
// Dark when all three channels are at most threshold, or at least two are at most half of it.
bool IsDarkColor(uint8_t red, uint8_t green, uint8_t blue, int threshold);
// The pixel's colour made opaque.
Color GetNearestColor(Rgba pixel);

} // namespace Chimora::ImageUtils
