#pragma once

#include <compare>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// True when another instance of this executable name holds the instance lock in the per-user runtime folder.
// Otherwise this process takes the lock and keeps it until it ends.
bool IsAppAlreadyRunning();
// Whether a process of this name runs, for any user.
bool IsProcessRunning(const std::string& name);
// The Windows version (major, minor, build); none on other systems.
std::optional<OsVersion> GetWindowsVersion();

// Start at login. On Linux the entry text is installed as the autostart desktop entry (see GetStartupEntryPath);
// on Windows it is not used and the Run key of the current user is written instead. Failures are logged.
void EnableSystemStartup(const std::string& entryText);
void DisableSystemStartup();
void EnableSystemStartupWindows();
void DisableSystemStartupWindows();
// $XDG_CONFIG_HOME/autostart/chimora.desktop (default ~/.config/autostart).
std::filesystem::path GetStartupEntryPath();
// The start-at-login desktop entry that runs executable, its path quoted as desktop entries require. A path no
// desktop entry can hold (control characters, not UTF-8) is logged and gives an empty text, which
// EnableSystemStartup does not install.
std::string MakeStartupEntryText(const std::filesystem::path& executable);
// The same for the executable a process runs (this one by default); empty, and logged, when that file was
// deleted or replaced since the process started.
std::string GetStartupEntryText(const std::filesystem::path& processLink = "/proc/self/exe");

// "major.minor.build" of this build of the program, or none for a build without a version.
std::optional<std::string> GetApplicationVersion();
// The first three numbers of a dotted version ("1.0.4.0" gives "1.0.4", "2.1" gives "2.1.0"); none when the text
// is not a dotted list of decimal numbers.
std::optional<std::string> ThreePartVersion(std::string_view version);

// Splits an argument text into arguments without a shell: blanks separate them; '...' keeps its content as
// written; "..." keeps it too but lets a backslash escape ", \, $ and `; a backslash outside quotes escapes
// the next character. Nothing is expanded. Throws std::invalid_argument for an unterminated quote.
std::vector<std::string> SplitArguments(std::string_view text);
// Runs program (looked up on PATH, never through a shell) with the split argument text, reads its whole
// standard output and waits, without a time limit, until it has exited. Standard error is left as it is.
// Throws std::system_error when the program cannot be started.
std::string ExecuteProcessesWithResult(const std::string& program, const std::string& arguments);

} // namespace Chimora::SystemUtils
