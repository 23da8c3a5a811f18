// SPDX-License-Identifier: MIT
#pragma once

#include "AlertJson.h"

#include <filesystem>
#include <optional>
#include <string>

namespace Chimora::AppUtils {

// What one read of alerts.json found.
struct DatabaseRead {
    AlertJson::AlertList alerts;
    // Why the file could not be read; empty when it was read (or there was none).
    std::string error;
    // The copy kept of a file that could not be read, when it held anything to keep.
    std::optional<std::filesystem::path> keptCopy;
    bool Failed() const { return !error.empty(); }
};

// The application data folder joined with "alerts.json"; creates the folder when it is missing (a failure
// to create it reaches the caller).
std::string GetDatabaseFile();
// The alerts in list order; an empty list when there is no file or it cannot be read. An unreadable file, and
// one whose bytes that are not UTF-8 were read as U+FFFD, is copied aside before anything may replace it.
// Alerts that share an Id with an alert before them get fresh Ids, and the list is saved once so.
AlertJson::AlertList ReadDb();
// The same, telling whether the file could be read and where a copy of it was kept.
DatabaseRead ReadDatabase();
// A read, only when alerts.json no longer holds what this program last read or wrote there: another program,
// a sync tool or a hand edit changed it. A save of the program's own is never taken for a change.
std::optional<DatabaseRead> ReadDatabaseIfChanged();
// The list as the file held it when this program last read it or saved it: what is on disk when a save failed.
AlertJson::AlertList KnownDatabase();
// Removes what saves of alerts.json and settings.json cut short by a kill left behind. Called once at start,
// by the one instance, before anything is saved.
void RemoveStaleTemporaryFiles();
// Replaces alerts.json with the list, atomically (through a link to it). A failure is logged and thrown on to
// the caller; the file is then left as it was.
void WriteDb(const AlertJson::AlertList& alerts);

} // namespace Chimora::AppUtils
