// SPDX-License-Identifier: MIT
#pragma once

#include <QSize>

#include <optional>

namespace Chimora::WindowSize {

inline constexpr QSize Default{900, 600};
inline constexpr QSize Minimum{800, 500};

// The size the main window opens at from a stored width and height. A value that is missing, not finite, not
// positive or larger than any screen gives the default; the result is then held between the minimum and the
// screen's available area (the area wins where it is smaller than the minimum, so the window stays on screen).
QSize Initial(std::optional<double> width, std::optional<double> height, QSize available);

// Whether a size the window reports is worth keeping: never one below the minimum, which only transient
// layouts and screens smaller than the minimum produce.
bool IsStorable(QSize size);

} // namespace Chimora::WindowSize
