#pragma once

#include "AlertJson.h"

#include <string>

namespace Chimora::AppUtils {

// The application data folder joined with "alerts.json"; creates the folder when it is missing (a failure
// to create it reaches the caller).
std::string GetDatabaseFile();
// The alerts in list order; an empty list when there is no file or it cannot be read. An unreadable file is
// copied aside before anything may replace it.
AlertJson::AlertList ReadDb();
// Replaces alerts.json with the list, atomically. Failures are logged, not passed on.
void WriteDb(const AlertJson::AlertList& alerts);

} // namespace Chimora::AppUtils
