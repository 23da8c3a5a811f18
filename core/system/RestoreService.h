// SPDX-License-Identifier: MIT
#pragma once

#include "Event.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace Chimora {

// Watches for the restore file that a second start leaves behind, and tells its subscribers when the file
// appears. The subscribers run on the watcher's thread, never on the UI thread.
class RestoreService {
public:
    explicit RestoreService(std::chrono::milliseconds deleteDelay = std::chrono::milliseconds(5000));
    ~RestoreService();
    RestoreService(const RestoreService&) = delete;
    RestoreService& operator=(const RestoreService&) = delete;

    // Removes a stale restore file and starts watching.
    void StartWatching();
    // Ends the watch; no event is raised afterwards. Called on destruction too.
    void Stop();

    Event<RestoreService&, const std::string&> RestoreFileCreated;

private:
    void Run(int inotify, std::string name, std::filesystem::path path, bool present);
    void Watch(int inotify, const std::string& name, const std::filesystem::path& path, bool present);
    bool WaitForStop(std::chrono::milliseconds timeout) const;

    std::chrono::milliseconds _deleteDelay;
    int _stopEvent = -1;
    std::thread _thread;
};

} // namespace Chimora
