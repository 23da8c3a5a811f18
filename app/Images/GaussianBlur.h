// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace Chimora::ImageUtils {

// Gaussian blur of an 8-bit RGBA picture in place (every channel alike), with the kernel cut at radius and the
// edge pixels repeated beyond the border. The cost per pixel does not grow with sigma: each direction runs a few
// extended box filters whose combined kernel matches the cut Gaussian's variance (within 2 levels of the exact
// result for sigma 100, radius 300). threads 0 uses every core; 1 runs on the calling thread only.
void GaussianBlur(uint8_t* rgba, int width, int height, size_t stride, double sigma, int radius, int threads = 0);

} // namespace Chimora::ImageUtils
