// SPDX-License-Identifier: MIT
#include "AverageHash.h"

namespace Chimora::ImageUtils {

// Adding 500 before the division by 1000 rounds to the nearest level, and the weights sum to 1000,
// so white stays 255.
uint8_t Bt601Grey(Rgba p)
{
    return uint8_t((299 * p.R + 587 * p.G + 114 * p.B + 500) / 1000);
}

int64_t AverageHash(const uint8_t (&grey)[64])
{
    int sum = 0;
    for (uint8_t g : grey)
        sum += g;
    // The mean is truncated down.
    const int mean = sum / 64;
    uint64_t bits = 0;
    for (uint8_t g : grey)
        bits = (bits << 1) | (g >= mean ? 1u : 0u);
    return static_cast<int64_t>(bits);
}

} // namespace Chimora::ImageUtils
