// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

namespace Chimora::FileUtils {

// Keeps a copy of the file at path beside it as "<name>.unreadable-<yyyyMMdd-HHmmss>", written as atomically
// as a save and never over an existing file, and returns the copy's path. A copy with the same content that is
// already there is returned instead of making another. None when path holds nothing to keep (no file, or no
// regular file). Throws when the file cannot be read or the copy cannot be written.
std::optional<std::filesystem::path>
SetAside(const std::filesystem::path& path,
         std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

} // namespace Chimora::FileUtils
