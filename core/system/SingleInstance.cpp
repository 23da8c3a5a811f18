// SPDX-License-Identifier: MIT
#include "SingleInstance.h"

#include "CurrentProcess.h"

#include "FileUtils.h"
#include "Log.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Chimora::SystemUtils {
namespace {

// An exclusive lock on the file at path, never waited for: the descriptor, or -1 when another holds it.
int LockWithoutWaiting(const std::filesystem::path& path, bool mayReadOnly)
{
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    // A lock works on a descriptor open for reading as well, where the file is there but cannot be written.
    if (fd < 0 && mayReadOnly && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "Could not open " + path.string());
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return fd;
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        return -1;
    throw std::system_error(error, std::generic_category(), "Could not lock " + path.string());
}

} // namespace

bool TakeDataFolder()
{
    static int lockFile = -1;
    if (lockFile >= 0)
        return true;
    try {
        const std::filesystem::path folder = FileUtils::GetAppConfigFolder();
        std::filesystem::create_directories(folder);
        lockFile = LockWithoutWaiting(folder / ".instance.lock", true);
        return lockFile >= 0;
    } catch (const std::exception& e) {
        Log::Error(e, "Unable to tell whether another session uses the data folder; using it");
        return true;
    }
}

bool IsAppAlreadyRunning()
{
    const std::string name = GetCurrentProcessName();
    Log::Debug("Current process: {ProcessName}", name);
    // Held for the life of the process and let go by the kernel when it ends however it ends, so exactly one of
    // any number of simultaneous starts holds it. Never inherited by programs this one starts.
    static int lockFile = -1;
    if (lockFile >= 0)
        return false;
    try {
        // "restore-chimora.txt" gives "chimora.lock": one lock per executable name, as for the hand-over.
        std::string lockName = FileUtils::GetRestoreTempFileName();
        lockName = lockName.substr(8, lockName.size() - 12) + ".lock";
        const auto path = FileUtils::GetUserTempFolder() / lockName;
        lockFile = LockWithoutWaiting(path, false);
        return lockFile < 0;
    } catch (const std::exception& e) {
        // Refusing to start would leave the user without alerts; running unguarded only risks a second copy.
        Log::Error(e, "Unable to tell whether another instance runs; starting as the only one");
        return false;
    }
}

} // namespace Chimora::SystemUtils
