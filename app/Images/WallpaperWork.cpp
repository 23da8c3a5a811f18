// SPDX-License-Identifier: MIT
#include "WallpaperWork.h"

#include <algorithm>

namespace Chimora {
namespace {

std::atomic<size_t> RunningCount{0};

} // namespace

WallpaperWork::~WallpaperWork()
{
    Cancel();
    std::lock_guard lock(_mutex);
    for (auto& run : _runs) {
        if (*run.done)
            run.thread.join();
        else
            run.thread.detach();
    }
}

void WallpaperWork::Start(Job job)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(_mutex);
    // Finished runs are joined here, so the list stays as short as the runs still going.
    std::erase_if(_runs, [](Run& run) {
        if (!*run.done)
            return false;
        run.thread.join();
        return true;
    });
    ++RunningCount;
    // The guard is shared, not the owner: an abandoned run reaches nothing that has gone.
    _runs.push_back({std::thread([guard = _guard, job = std::move(job), done] {
                         job(*guard);
                         *done = true;
                         --RunningCount;
                     }),
                     done});
}

void WallpaperWork::Cancel()
{
    std::shared_ptr<CancelGuard> guard;
    {
        std::lock_guard lock(_mutex);
        guard = _guard;
        // Runs started later are wanted again.
        _guard = std::make_shared<CancelGuard>();
    }
    guard->Cancel();
}

size_t WallpaperWork::Running()
{
    return RunningCount;
}

} // namespace Chimora
