// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace Chimora {

// A colour as the theme takes it: alpha, red, green and blue bytes.
struct Color {
    uint8_t A = 255;
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;

    bool operator==(const Color&) const = default;
};

// One pixel of a decoded picture, in memory order.
struct Rgba {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    uint8_t A = 0;

    bool operator==(const Rgba&) const = default;
};

} // namespace Chimora
