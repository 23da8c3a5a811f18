// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace Chimora::FileUtils {

// Tells when someone changes a file: it is written and closed, renamed into place, created, removed or has its
// permissions changed; through a symbolic link, the file the link leads to as well. It tells once the file has
// been quiet for the settling time, so a file written in pieces is told of once, whole, and a file saved
// atomically once. Changes come on the watch's own thread. A folder that cannot be watched is logged and left.
class FileWatch {
public:
    FileWatch(std::filesystem::path file, std::function<void()> changed,
              std::chrono::milliseconds settle = std::chrono::milliseconds(200));
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Ends the watch; nothing is told afterwards. Called on destruction too.
    void Stop();

private:
    // One folder watched for one name in it.
    struct Watched {
        int descriptor = -1;
        std::string name;
    };
    void Watch(Watched& watched, const std::filesystem::path& path);
    void Follow();
    void Run();

    std::filesystem::path _file;
    std::function<void()> _changed;
    std::chrono::milliseconds _settle;
    int _inotify = -1;
    int _stopEvent = -1;
    Watched _own;
    Watched _target;
    std::filesystem::path _targetPath;
    std::thread _thread;
};

} // namespace Chimora::FileUtils
