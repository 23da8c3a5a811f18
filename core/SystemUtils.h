#pragma once

#include <compare>
#include <filesystem>
#include <optional>
#include <string>

namespace Chimora::SystemUtils {

struct OsVersion {
    int major = 0;
    int minor = 0;
    int build = 0;
    auto operator<=>(const OsVersion&) const = default;
};

// The running executable's file name without its extension.
std::string GetCurrentProcessName();
std::filesystem::path GetExecutableFolder();
// True when another process of the same user runs the executable of the same name.
bool IsAppAlreadyRunning();
// The Windows version (major, minor, build); none on other systems.
std::optional<OsVersion> GetWindowsVersion();

} // namespace Chimora::SystemUtils
