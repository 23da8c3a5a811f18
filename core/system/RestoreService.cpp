// SPDX-License-Identifier: MIT
#include "RestoreService.h"

#include "FileUtils.h"
#include "Log.h"

#include <array>
#include <cerrno>
#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Chimora {

// deleteDelay is how long a raised restore file is left in place before Watch deletes it; Stop
// cuts that wait short.
RestoreService::RestoreService(std::chrono::milliseconds deleteDelay) : _deleteDelay(deleteDelay) {}

RestoreService::~RestoreService()
{
    Stop();
}

void RestoreService::StartWatching()
{
    // A second call while the watch thread runs does nothing; once Stop has joined the thread, a
    // new watch can start.
    if (_thread.joinable())
        return;
    int inotify = -1;
    try {
        const std::string name = FileUtils::GetRestoreTempFileName();
        const fs::path folder = FileUtils::GetUserTempFolder();
        const fs::path path = folder / name;

        try {
            // symlink_status makes a dangling link count as existing, so the link itself is
            // removed rather than anything it points to.
            if (fs::exists(fs::symlink_status(path)))
                fs::remove(path);
        } catch (const std::exception& e) {
            Log::Error(e, "Error creating existing watch file");
        }

        // Non-blocking, so a read after poll that finds no data returns at once; Watch skips such
        // reads.
        inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (inotify < 0)
            throw std::system_error(errno, std::generic_category(), "Could not start the file watcher");
        // The folder is watched, not the file, because the file is usually absent; Watch filters
        // events by name.
        if (::inotify_add_watch(inotify, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM) < 0)
            throw std::system_error(errno, std::generic_category(), "Could not watch " + folder.string());
        _stopEvent = ::eventfd(0, EFD_CLOEXEC);
        if (_stopEvent < 0)
            throw std::system_error(errno, std::generic_category(), "Could not start the file watcher");
        // Whether the file is there before the first event; a path that cannot be examined counts as there,
        // so that nothing planted in its place raises an event.
        struct stat info {};
        const bool present = ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
        Log::Debug("Watching {WatchFile}", path);
        // The thread gets its own copies of name and path and takes over the inotify descriptor,
        // which Run closes.
        _thread = std::thread(&RestoreService::Run, this, inotify, name, path, present);
    } catch (const std::exception& e) {
        Log::Error(e, "Unable to watch for the restore file");
        // No thread was started, so both descriptors are closed here, and Stop, seeing no joinable
        // thread, touches neither.
        if (inotify >= 0)
            ::close(inotify);
        if (_stopEvent >= 0)
            ::close(_stopEvent);
        _stopEvent = -1;
    }
}

void RestoreService::Stop()
{
    if (!_thread.joinable())
        return;
    const uint64_t one = 1;
    // The eventfd counter is never read back, so it stays readable and wakes both the poll in
    // Watch and any WaitForStop until closed.
    [[maybe_unused]] const auto written = ::write(_stopEvent, &one, sizeof one);
    // Joining before closing keeps the thread from polling a closed descriptor.
    _thread.join();
    ::close(_stopEvent);
    _stopEvent = -1;
}

bool RestoreService::WaitForStop(std::chrono::milliseconds timeout) const
{
    // True when Stop signals within the timeout, for example within the default 5000 ms delete
    // delay; a signal interruption restarts the full timeout.
    pollfd stop{_stopEvent, POLLIN, 0};
    int result;
    do
        result = ::poll(&stop, 1, static_cast<int>(timeout.count()));
    while (result < 0 && errno == EINTR);
    return result > 0;
}

void RestoreService::Run(int inotify, std::string name, fs::path path, bool present)
{
    // Nothing that goes wrong here may end the program: it is logged and the watch ends.
    try {
        Watch(inotify, name, path, present);
    } catch (const std::exception& e) {
        Log::Error(e, "The restore file watch stopped");
    } catch (...) {
        Log::Error("The restore file watch stopped");
    }
    ::close(inotify);
}

void RestoreService::Watch(int inotify, const std::string& name, const fs::path& path, bool present)
{
    // The watcher raises the event when the file goes from absent to present: a second start that rewrites
    // a file still waiting to be deleted is no new request.
    alignas(inotify_event) std::array<char, 16 * 1024> buffer{};
    std::array<pollfd, 2> fds{{{inotify, POLLIN, 0}, {_stopEvent, POLLIN, 0}}};

    for (;;) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "Could not wait for the restore file");
        }
        // Stop is checked before the events, so a stop that arrives together with file events ends
        // the watch without raising.
        if (fds[1].revents & POLLIN)
            return;
        const ssize_t length = ::read(inotify, buffer.data(), buffer.size());
        if (length <= 0)
            continue;
        bool created = false;
        // Events are packed with names of varying length: each one takes the header size plus len
        // bytes.
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // An event with no name concerns the watched folder itself.
            if (event->len == 0 || name != event->name)
                continue;
            if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                // With present false, a create, delete and create in one read raise once; with
                // present true, a create alone only rewrites a waiting file and raises nothing.
                created = created || !present;
                present = true;
            } else if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
                present = false;
            }
        }
        if (!created)
            continue;

        try {
            RestoreFileCreated.Raise(*this, path.string());
        } catch (const std::exception& e) {
            Log::Error(e, "A restore file handler failed");
        }
        // Returns at once if Stop is called during the delay, leaving the file in place.
        if (WaitForStop(_deleteDelay))
            return;
        std::error_code error;
        // Deleting the file produces IN_DELETE, which clears present, so the next start raises
        // again.
        fs::remove(path, error);
        if (error)
            Log::Error(fs::filesystem_error("Could not delete the restore file", path, error),
                       "Error deleting watch file");
    }
}

} // namespace Chimora
