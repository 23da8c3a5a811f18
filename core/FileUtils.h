#pragma once

#include "BaseSettings.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Chimora::FileUtils {

// The user's documents folder from the XDG user-dirs file, else ~/Documents.
std::filesystem::path GetDocumentsFolder();
// Documents/Brenwick/<executable name>; computed only, never created.
std::string GetAppConfigFolder();
// $XDG_STATE_HOME/chimora/logs (default ~/.local/state/chimora/logs).
std::filesystem::path GetLogFolder();
// The per-user runtime folder ($XDG_RUNTIME_DIR when it is a private folder of ours), else the temporary folder.
std::filesystem::path GetUserTempFolder();

std::string ReadAllText(const std::filesystem::path& path);
// Writes to a temporary file in the same folder, flushes it to disk and renames it over path, so a crash
// leaves the old file or the new one. A symbolic link at path is replaced, never followed. Throws
// std::system_error on failure.
void WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text);
// Copies path to "<name>.unreadable-<yyyyMMdd-HHmmss>" beside it (never over an existing file) and returns
// the copy's path. Throws std::filesystem::filesystem_error on failure.
std::filesystem::path SetAside(const std::filesystem::path& path,
                               std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// The single-instance hand-over file: "restore-" + the process name with blanks as "-", lower-cased, + ".txt".
std::string MakeRestoreFileName(const std::string& processName);
std::string GetRestoreTempFileName();
std::filesystem::path GetRestoreTempFilePath();
void CreateRestoreTempFile();

std::string GetSettingsFile();
BaseSettings ReadSettings();
void WriteSettings(const BaseSettings& settings);
BaseSettings& SetDefaultTransparency(BaseSettings& settings);
// One whole read-change-write cycle under the settings lock, so a background cycle never loses the UI's
// change. Returns the record as written.
BaseSettings UpdateSettings(const std::function<void(BaseSettings&)>& change);

} // namespace Chimora::FileUtils
