// SPDX-License-Identifier: MIT
#include "WindowSize.h"

#include <algorithm>
#include <cmath>

namespace Chimora::WindowSize {
namespace {

// No display system addresses more pixels than this in one direction.
constexpr double Largest = 32767;

int Dimension(std::optional<double> stored, int fallback)
{
    // Examples: NaN and 0.4 (below 1) give the fallback; 1200.6 rounds to 1201.
    if (!stored || !std::isfinite(*stored) || *stored < 1 || *stored > Largest)
        return fallback;
    return static_cast<int>(std::lround(*stored));
}

// An available size of zero or less counts as unknown: only the minimum holds.
int Hold(int value, int minimum, int available)
{
    // With minimum 800 and available 700, the minimum drops to 700, and a value of 900 ends at
    // 700.
    if (available > 0)
        minimum = std::min(minimum, available);
    value = std::max(value, minimum);
    return available > 0 ? std::min(value, available) : value;
}

} // namespace

QSize Initial(std::optional<double> width, std::optional<double> height, QSize available)
{
    return {Hold(Dimension(width, Default.width()), Minimum.width(), available.width()),
            Hold(Dimension(height, Default.height()), Minimum.height(), available.height())};
}

bool IsStorable(QSize size)
{
    // Both sides must reach the minimum: 800×499 is not kept.
    return size.width() >= Minimum.width() && size.height() >= Minimum.height();
}

} // namespace Chimora::WindowSize
