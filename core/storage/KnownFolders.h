// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>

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

} // namespace Chimora::FileUtils
