// SPDX-License-Identifier: MIT
#pragma once

#include "Color.h"

#include <cstdint>

namespace Chimora::ImageUtils {

// Grey by the BT.601 luma weights, rounded.
uint8_t Bt601Grey(Rgba pixel);
// The average hash of an 8 by 8 grey picture given row by row: a pixel at or above the integer mean sets its bit,
// the first pixel the most significant one. The bits are returned as they are, as a signed value.
int64_t AverageHash(const uint8_t (&grey)[64]);

} // namespace Chimora::ImageUtils
