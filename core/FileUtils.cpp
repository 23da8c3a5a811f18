/*
 * Works out the user's folders from XDG variables and files, and reads and writes files with plain
 * POSIX calls. Folder lookups fall back step by step to the home folder and then the system
 * temporary folder, and never create anything. WriteAllTextAtomic replaces a file through a
 * temporary sibling and a rename. SetAside copies a file aside under a timestamped name. Failures
 * in both surface as std::system_error built from errno.
 */
#include "FileUtils.h"

#include "SystemUtils.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Chimora::FileUtils {
namespace {

// HOME when it is set and not empty, else the system temporary folder.
fs::path HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    return fs::temp_directory_path();
}

// Only an absolute value counts; an unset, empty or relative value gives fallback under the home
// folder.
fs::path XdgFolder(const char* variable, const fs::path& fallback)
{
    const char* value = std::getenv(variable);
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
    // For XDG_DOCUMENTS_DIR="$HOME/Docs" the value is $HOME/Docs and the result is <home>/Docs. A
    // line that does not start with the key, or a value that is relative, is skipped and the scan
    // goes on. An empty line fails the rfind test before back() is reached.
    while (std::getline(dirs, line)) {
        if (line.rfind(Key, 0) != 0 || line.back() != '"')
            continue;
        std::string value = line.substr(Key.size(), line.size() - Key.size() - 1);
        if (value.rfind("$HOME", 0) == 0)
            return HomeFolder().string() + value.substr(5);
        if (!value.empty() && value[0] == '/')
            return value;
    }
    return HomeFolder() / "Documents";
}

std::string GetAppConfigFolder()
{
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
        // Used only when it is a folder owned by the effective user with no group or other
        // permission bits; anything else falls back to the shared temporary folder.
        struct stat info {};
        if (::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
            (info.st_mode & 077) == 0)
            return runtime;
    }
    return fs::temp_directory_path();
}

std::string ReadAllText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        ThrowErrno("Could not open " + path.string());
    std::ostringstream text;
    text << file.rdbuf();
    // bad() marks an I/O failure while copying the stream; an empty file gives an empty string.
    if (file.bad())
        ThrowErrno("Could not read " + path.string());
    return std::move(text).str();
}

void WriteAllTextAtomic(const fs::path& path, std::string_view text)
{
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // For /a/settings.json the temporary name is /a/.settings.json.XXXXXX. It stays in the same
    // folder so the rename below stays on one filesystem.
    std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        ThrowErrno("Could not create a temporary file beside " + path.string());

    // Saves errno first, since close and unlink may overwrite it before it is reported.
    auto fail = [&](const std::string& what) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = error;
        ThrowErrno(what);
    };
    // Loops over short writes and retries a write cut short by a signal (EINTR).
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("Could not write " + path.string());
        done += static_cast<size_t>(n);
    }
    // Keep the permissions of the file being replaced; a new file is readable by others like any document.
    struct stat old {};
    // lstat keeps a link at path from lending its target's mode. The fchmod is needed because
    // mkostemp creates the file as 0600.
    const mode_t mode = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : 0644;
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        fail("Could not write " + path.string());
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        ThrowErrno("Could not write " + path.string());
    }
    // rename replaces the entry at path itself, a link included, in one step.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        errno = error;
        ThrowErrno("Could not replace " + path.string());
    }
    // Make the rename itself durable.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

fs::path SetAside(const fs::path& path, std::chrono::system_clock::time_point now)
{
    const std::time_t raw = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&raw, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path.string() + ".unreadable-" + stamp;
    fs::path copy = base;
    // Tries base, then base-2, base-3 and so on; symlink_status counts even a dangling link as
    // taken. With copy_options::none, copy_file throws if the name is taken after this check.
    for (int n = 2; fs::exists(fs::symlink_status(copy)); ++n)
        copy = base + "-" + std::to_string(n);
    fs::copy_file(path, copy, fs::copy_options::none);
    return copy;
}

} // namespace Chimora::FileUtils
