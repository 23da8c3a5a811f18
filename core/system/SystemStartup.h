// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>

namespace Chimora::SystemUtils {

// Start at login: the entry text is installed as the autostart desktop entry (see GetStartupEntryPath).
// Failures are logged.
void EnableSystemStartup(const std::string& entryText);
void DisableSystemStartup();
// $XDG_CONFIG_HOME/autostart/chimora.desktop (default ~/.config/autostart).
std::filesystem::path GetStartupEntryPath();
// The start-at-login desktop entry that runs executable, its path quoted as desktop entries require. A path no
// desktop entry can hold (control characters, not UTF-8) is logged and gives an empty text, which
// EnableSystemStartup does not install.
std::string MakeStartupEntryText(const std::filesystem::path& executable);
// The same for the executable a process runs (this one by default); empty, and logged, when that file was
// deleted or replaced since the process started.
std::string GetStartupEntryText(const std::filesystem::path& processLink = "/proc/self/exe");

} // namespace Chimora::SystemUtils
