#pragma once

#include "BaseSettings.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Chimora::FileUtils {

// The user's documents folder from the XDG user-dirs file, else ~/Documents.
std::filesystem::path GetDocumentsFolder();
// Documents/Brenwick/<executable name>; computed only, never created.
std::string GetAppConfigFolder();
// $XDG_STATE_HOME/chimora/logs (default ~/.local/state/chimora/logs).
std::filesystem::path GetLogFolder();
// The per-user runtime folder: $XDG_RUNTIME_DIR when it is a private folder of ours, else "chimora-<uid>" in
// the temporary folder, made private (0700) when missing. Throws std::runtime_error, after an error log line,
// when that folder is a link, is not ours or is open to others.
std::filesystem::path GetUserTempFolder();

// Reads the file at path if it is a regular file of at most maxSize bytes. It is opened without blocking, so a
// FIFO or device put in its place is refused instead of waited on or read without end. None when nothing is
// at path; throws std::system_error when the file cannot be opened or read, is not regular, or is too large.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, size_t maxSize);
std::string ReadAllText(const std::filesystem::path& path);
// Writes to a temporary file in the same folder, flushes it to disk and renames it over path, so a crash
// leaves the old file or the new one. A symbolic link at path is replaced, never followed. The file keeps the
// permissions of the file it replaces (always readable and writable by its owner); a new file gets the usual
// mode of a new file. Throws std::system_error on failure and leaves no temporary file behind.
void WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text);
// Removes the temporary files that a save of one of targetNames in folder left when it was cut short (a kill,
// a power cut). Only for the one instance of the program, before anything is saved. Failures are logged.
void RemoveStaleTemporaryFiles(const std::filesystem::path& folder, const std::vector<std::string>& targetNames);
// Keeps a copy of the file at path beside it as "<name>.unreadable-<yyyyMMdd-HHmmss>", written as atomically
// as a save and never over an existing file, and returns the copy's path. A copy with the same content that is
// already there is returned instead of making another. None when path holds nothing to keep (no file, or no
// regular file). Throws when the file cannot be read or the copy cannot be written.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path,
                                              std::chrono::system_clock::time_point now =
                                                  std::chrono::system_clock::now());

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
