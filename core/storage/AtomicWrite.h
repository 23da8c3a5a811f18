// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Chimora::FileUtils {

// Writes to a temporary file in the same folder, flushes it to disk and renames it over path, so a crash
// leaves the old file or the new one. A symbolic link at path is replaced, never followed. The file keeps the
// permissions of the file it replaces (always readable and writable by its owner); a new file gets the usual
// mode of a new file. Throws std::system_error on failure and leaves no temporary file behind.
void WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text);
// Removes the temporary files that a save of one of targetNames in folder left when it was cut short (a kill,
// a power cut). Only for the one instance of the program, before anything is saved. Failures are logged.
void RemoveStaleTemporaryFiles(const std::filesystem::path& folder, const std::vector<std::string>& targetNames);

} // namespace Chimora::FileUtils
