// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Chimora::FileUtils {

// What a save does with a symbolic link at the path it saves to.
enum class LinkAtPath {
    // A link that leads to a regular file is saved through: its target is replaced, in the target's own folder,
    // and the link stays (a data file the user keeps elsewhere, in a synced folder). A link that leads nowhere
    // or to anything else is replaced by the file.
    FollowToRegularFile,
    // The link itself is replaced, never followed: for files in a folder where another could plant one.
    Replace,
};

// Writes to a temporary file in the same folder, flushes it to disk and renames it over path, so a crash
// leaves the old file or the new one. The file keeps the permissions of the file it replaces (always readable
// and writable by its owner); a new file gets the usual mode of a new file. Throws std::system_error on failure
// and leaves no temporary file behind.
void WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text,
                        LinkAtPath links = LinkAtPath::FollowToRegularFile);
// Where a save of path lands: path itself, or the regular file a link at path leads to.
std::filesystem::path SaveTarget(const std::filesystem::path& path);
// Removes the temporary files that a save of one of targetNames in folder left when it was cut short (a kill,
// a power cut). Only for the one instance of the program, before anything is saved. Failures are logged.
void RemoveStaleTemporaryFiles(const std::filesystem::path& folder, const std::vector<std::string>& targetNames);

} // namespace Chimora::FileUtils
