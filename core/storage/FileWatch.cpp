// SPDX-License-Identifier: MIT
#include "FileWatch.h"

#include "Log.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Chimora::FileUtils {
namespace {

constexpr uint32_t WatchedEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB;

// The file a link at path leads to, through every link on the way; path itself when it is no link.
fs::path Resolved(const fs::path& path)
{
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? fs::path(real.get()) : path;
}

} // namespace

FileWatch::FileWatch(fs::path file, std::function<void()> changed, std::chrono::milliseconds settle)
    : _file(std::move(file)), _changed(std::move(changed)), _settle(settle)
{
    _inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    _stopEvent = ::eventfd(0, EFD_CLOEXEC);
    if (_inotify < 0 || _stopEvent < 0) {
        Log::Error("Unable to watch {File} for changes: {Message}", _file, std::strerror(errno));
        return;
    }
    // Watched before the constructor returns, so no change made after it is missed.
    Watch(_own, _file);
    Follow();
    _thread = std::thread(&FileWatch::Run, this);
}

void FileWatch::Watch(Watched& watched, const fs::path& path)
{
    const int descriptor = ::inotify_add_watch(_inotify, path.parent_path().c_str(), WatchedEvents);
    if (descriptor < 0) {
        Log::Error("Unable to watch {Folder} for changes: {Message}", path.parent_path(), std::strerror(errno));
        return;
    }
    watched = {descriptor, path.filename().string()};
}

// The folder of the file a link leads to while there is one, looked up again whenever the link itself changes.
void FileWatch::Follow()
{
    const fs::path resolved = Resolved(_file);
    if (resolved == _file || resolved == _targetPath)
        return;
    _targetPath = resolved;
    Watch(_target, resolved);
}

FileWatch::~FileWatch()
{
    Stop();
    if (_stopEvent >= 0)
        ::close(_stopEvent);
    if (_inotify >= 0)
        ::close(_inotify);
}

void FileWatch::Stop()
{
    if (!_thread.joinable())
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(_stopEvent, &one, sizeof one);
    _thread.join();
}

void FileWatch::Run()
{
    alignas(inotify_event) std::array<char, 16 * 1024> buffer{};
    std::array<pollfd, 2> fds{{{_inotify, POLLIN, 0}, {_stopEvent, POLLIN, 0}}};
    // A change is told once the file has been quiet for the settling time, and at the latest four settling times
    // after it began, however long another program goes on writing.
    using Clock = std::chrono::steady_clock;
    bool pending = false;
    Clock::time_point latest;
    try {
        for (;;) {
            int timeout = -1;
            if (pending) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(latest - Clock::now());
                timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, _settle.count()));
            }
            const int ready = ::poll(fds.data(), fds.size(), timeout);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                throw std::system_error(errno, std::generic_category(), "Could not wait for changes");
            if (fds[1].revents & POLLIN)
                break;
            if (ready == 0) {
                // Quiet for the settling time since the last change.
                pending = false;
                try {
                    _changed();
                } catch (const std::exception& e) {
                    Log::Error(e, "Handling a change of {File} failed", _file);
                }
                continue;
            }
            const bool wasPending = pending;
            const ssize_t length = ::read(_inotify, buffer.data(), buffer.size());
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    pending = true;
                    continue;
                }
                if (event->len == 0)
                    continue;
                if (event->wd == _own.descriptor && _own.name == event->name) {
                    Follow();
                    pending = true;
                } else if (event->wd == _target.descriptor && _target.name == event->name) {
                    pending = true;
                }
            }
            if (pending && !wasPending)
                latest = Clock::now() + 4 * _settle;
        }
    } catch (const std::exception& e) {
        Log::Error(e, "The watch of {File} stopped", _file);
    }
}

} // namespace Chimora::FileUtils
