// SPDX-License-Identifier: MIT
#pragma once

namespace Chimora::SystemUtils {

// Whether the system draws windows that are fully transparent with its own material behind them. Linux
// desktops have no such material: a see-through window here is drawn semi-transparent by the program itself.
constexpr bool IsAcrylicWindows()
{
    return false;
}

} // namespace Chimora::SystemUtils
