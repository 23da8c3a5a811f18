// SPDX-License-Identifier: MIT
#include "KnownFolders.h"

#include "CurrentProcess.h"
#include "Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Chimora::FileUtils {
namespace {

// An unset or empty HOME falls back to the temporary folder.
fs::path HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    return fs::temp_directory_path();
}

fs::path XdgFolder(const char* variable, const fs::path& fallback)
{
    const char* value = std::getenv(variable);
    // Only an absolute value counts. An unset, empty or relative one gives HOME/fallback, e.g. no
    // XDG_STATE_HOME gives $HOME/.local/state.
    if (value && *value == '/')
        return value;
    return HomeFolder() / fallback;
}

[[noreturn]] void ThrowErrno(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

fs::path GetDocumentsFolder()
{
    // user-dirs.dirs holds lines such as XDG_DOCUMENTS_DIR="$HOME/Documents".
    std::ifstream dirs(XdgFolder("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs");
    std::string line;
    constexpr std::string_view Key = "XDG_DOCUMENTS_DIR=\"";
    while (std::getline(dirs, line)) {
        // A line must start with the key and end in a quote. A missing file reads no lines and
        // leads to ~/Documents.
        if (line.rfind(Key, 0) != 0 || line.back() != '"')
            continue;
        std::string value = line.substr(Key.size(), line.size() - Key.size() - 1);
        // "$HOME/Docs" becomes the home folder plus "/Docs": substr(5) drops the five characters
        // of $HOME and keeps the slash. Any other value must already be absolute, or the next line
        // is tried.
        if (value.rfind("$HOME", 0) == 0)
            return HomeFolder().string() + value.substr(5);
        if (!value.empty() && value[0] == '/')
            return value;
    }
    return HomeFolder() / "Documents";
}

std::string GetAppConfigFolder()
{
    // The result follows the executable's name, so a renamed executable gets a different folder.
    return (GetDocumentsFolder() / "Brenwick" / SystemUtils::GetCurrentProcessName()).string();
}

fs::path GetLogFolder()
{
    return XdgFolder("XDG_STATE_HOME", ".local/state") / "chimora" / "logs";
}

fs::path GetUserTempFolder()
{
    // The runtime folder is ours alone (mode 0700): nobody else can plant a file or link in it.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        struct stat info {};
        // A runtime folder that fails any of these tests is not refused; the shared temporary
        // folder is used instead.
        if (::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
            (info.st_mode & 077) == 0)
            return runtime;
    }
    // The shared temporary folder is open to every user, so only a folder of our own inside it will do.
    const fs::path folder = fs::temp_directory_path() / ("chimora-" + std::to_string(::geteuid()));
    // An existing folder is accepted here because the lstat checks below decide whether it can be
    // used. mkdir does not follow a link at that name, so a planted link shows up here as EEXIST.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        ThrowErrno("Could not create the runtime folder " + folder.string());
    struct stat info {};
    std::string problem;
    // lstat, not stat, so a link at that name is seen as a link rather than as the folder it leads
    // to.
    if (::lstat(folder.c_str(), &info) != 0)
        problem = std::string("it cannot be examined: ") + std::strerror(errno);
    else if (S_ISLNK(info.st_mode))
        problem = "it is a symbolic link";
    else if (!S_ISDIR(info.st_mode))
        problem = "it is not a folder";
    else if (info.st_uid != ::geteuid())
        problem = "it belongs to user " + std::to_string(info.st_uid);
    else if ((info.st_mode & 077) != 0)
        problem = "other users have access to it";
    if (!problem.empty()) {
        Log::Error("Refusing the runtime folder {Folder}: {Problem}", folder, problem);
        throw std::runtime_error("Refusing the runtime folder " + folder.string() + ": " + problem);
    }
    return folder;
}

} // namespace Chimora::FileUtils
