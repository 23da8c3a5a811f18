// SPDX-License-Identifier: MIT
#pragma once

#include "CancelGuard.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Chimora {

// Threads for wallpaper work, which may block for good (a wallpaper on a hung network mount, a settings tool
// that never answers) or take seconds (a large picture). Nobody waits for them: the destructor cancels every
// run, joins those already over and leaves the rest to end on their own, their effects shut off by the guard.
class WallpaperWork {
public:
    using Job = std::function<void(const CancelGuard&)>;

    WallpaperWork() = default;
    ~WallpaperWork();
    WallpaperWork(const WallpaperWork&) = delete;
    WallpaperWork& operator=(const WallpaperWork&) = delete;

    // Runs job on a thread of its own; job holds nothing of the owner but what it reaches through the guard.
    void Start(Job job);
    // Runs under way make no further effect.
    void Cancel();

    // Runs of any owner whose thread has not ended yet, abandoned ones included.
    static size_t Running();

private:
    struct Run {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    std::mutex _mutex;
    std::shared_ptr<CancelGuard> _guard = std::make_shared<CancelGuard>();
    std::vector<Run> _runs;
};

} // namespace Chimora
