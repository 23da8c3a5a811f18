// SPDX-License-Identifier: MIT
#pragma once

#include "Color.h"

#include <cstddef>
#include <cstdint>

namespace Chimora::ImageUtils {

struct TopColorResult {
    Rgba Top;             // all zero when no value passed the filter
    size_t DistinctCount; // distinct RGBA values counted
};

// The most frequent pixel value that is neither dark, grey nor too light or too dark in lightness; values with
// equal counts rank in the order a walk column by column (each top to bottom) first meets them.
TopColorResult FindTopColor(const uint8_t* rgba, int width, int height, size_t stride);

// The filter on its own: not dark at 120, saturation at least 0.4, lightness from 0.3 to 0.7.
bool IsAccentCandidate(Rgba pixel);

} // namespace Chimora::ImageUtils
