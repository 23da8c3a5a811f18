// SPDX-License-Identifier: MIT
#pragma once

namespace Chimora::SystemUtils {

// True when another instance of this executable name holds the instance lock in the per-user runtime folder.
// Otherwise this process takes the lock and keeps it until it ends.
bool IsAppAlreadyRunning();

// Two sessions of one user (two runtime folders, one home) would each hold the alerts in memory and save over
// the other's changes, so the application data folder has one instance too: an flock on ".instance.lock" in it,
// held until the process ends. False when another process holds it; that one runs in another session, which no
// hand-over reaches. A folder where no lock can be had (a read-only one) counts as free, after an error line.
bool TakeDataFolder();

} // namespace Chimora::SystemUtils
