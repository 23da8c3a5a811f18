// SPDX-License-Identifier: MIT
#pragma once

namespace Chimora::SystemUtils {

// True when another instance of this executable name holds the instance lock in the per-user runtime folder.
// Otherwise this process takes the lock and keeps it until it ends.
bool IsAppAlreadyRunning();

} // namespace Chimora::SystemUtils
