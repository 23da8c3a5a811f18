// SPDX-License-Identifier: MIT
#pragma once

#include "AlertJson.h"

#include <string>

namespace Chimora::AppUtils {

// The application data folder joined with "alerts.json"; creates the folder when it is missing (a failure
// to create it reaches the caller).
std::string GetDatabaseFile();
// The alerts in list order; an empty list when there is no file or it cannot be read. An unreadable file, and
// one whose bytes that are not UTF-8 were read as U+FFFD, is copied aside before anything may replace it.
AlertJson::AlertList ReadDb();
// Removes what saves of alerts.json and settings.json cut short by a kill left behind. Called once at start,
// by the one instance, before anything is saved.
void RemoveStaleTemporaryFiles();
// Replaces alerts.json with the list, atomically. Failures are logged, not passed on.
void WriteDb(const AlertJson::AlertList& alerts);

} // namespace Chimora::AppUtils
