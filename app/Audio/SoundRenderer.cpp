// SPDX-License-Identifier: MIT
#include "SoundRenderer.h"

#include <algorithm>

namespace Chimora {

SoundRenderer::SoundRenderer(Render render, Done done) : _render(std::move(render)), _done(std::move(done)) {}

SoundRenderer::~SoundRenderer()
{
    // Stop joins the thread, so Run never uses a destroyed renderer.
    Stop();
}

void SoundRenderer::AddPlay(std::vector<Play>& plays, std::optional<Play> play)
{
    // A request without a play only renders.
    if (!play)
        return;
    // A voice sounds once: a later play of it stands for the earlier ones, which would only have been cut off.
    if (!play->voice.empty())
        std::erase_if(plays, [&](const Play& earlier) { return earlier.voice == play->voice; });
    plays.push_back(std::move(*play));
}

void SoundRenderer::Request(std::unique_ptr<SoundFile> file, std::optional<Play> play)
{
    std::lock_guard lock(_mutex);
    if (_stopping)
        return;
    // Path and stamp must both match: a rewritten file at the same path is a new version and gets
    // a render of its own.
    if (_running && _runningPath == file->Path() && _runningStamp == file->Stamp()) {
        AddPlay(*_running, std::move(play));
        return;
    }
    for (auto& job : _waiting)
        if (job.file->Path() == file->Path() && job.file->Stamp() == file->Stamp()) {
            AddPlay(job.plays, std::move(play));
            return;
        }
    auto& job = _waiting.emplace_back();
    job.file = std::move(file);
    AddPlay(job.plays, std::move(play));
    // After Stop has moved the thread out, a new one is started here.
    if (_thread.joinable())
        _wake.notify_one();
    else
        _thread = std::thread(&SoundRenderer::Run, this);
}

std::exception_ptr SoundRenderer::Failure(const std::string& path, const FileStamp& stamp)
{
    std::lock_guard lock(_mutex);
    const auto found = _failed.find(path);
    // A failure kept for an older version of the file counts as none.
    return found != _failed.end() && found->second.stamp == stamp ? found->second.failure : nullptr;
}

bool SoundRenderer::WaitUntilIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(_mutex);
    return _idle.wait_for(lock, timeout, [this] { return _waiting.empty() && !_running; });
}

void SoundRenderer::Stop()
{
    // _stopMutex keeps two Stops apart; _stopping makes Request drop whatever comes in meanwhile.
    std::lock_guard stopLock(_stopMutex);
    std::thread thread;
    std::deque<Job> dropped;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        // The waiting jobs are taken under the lock but destroyed only after the join, so their
        // files are closed outside _mutex.
        dropped.swap(_waiting);
        thread = std::move(_thread);
    }
    // Tells the render under way to give up; the thread then sees _stopping and drops its result.
    _cancelled = true;
    _wake.notify_all();
    if (thread.joinable())
        thread.join();
    dropped.clear();
    std::lock_guard lock(_mutex);
    // Cleared so that a later Request starts a fresh thread.
    _cancelled = false;
    _stopping = false;
    _running.reset();
    _idle.notify_all();
}

void SoundRenderer::Run()
{
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        if (_waiting.empty()) {
            _idle.notify_all();
            _wake.wait(lock, [this] { return _stopping || !_waiting.empty(); });
            continue;
        }
        Job job = std::move(_waiting.front());
        _waiting.pop_front();
        _running = std::move(job.plays);
        _runningPath = job.file->Path();
        _runningStamp = job.file->Stamp();
        // Unlocked while rendering, so Request can add plays to _running meanwhile.
        lock.unlock();

        Result result{job.file->Path(), job.file->Stamp(), nullptr, nullptr, {}};
        try {
            result.sound = _render(*job.file, _cancelled);
        } catch (...) {
            result.failure = std::current_exception();
        }
        job.file.reset();

        lock.lock();
        if (_stopping)
            break; // given up: neither kept as a failure nor played
        // Clearing the path ends matching, so a request for this file that comes while _done runs
        // queues a new render.
        result.plays = std::move(*_running);
        _runningPath.clear();
        if (result.failure)
            _failed[result.path] = {result.stamp, result.failure};
        else
            _failed.erase(result.path);
        lock.unlock();
        // Called without the lock, so _done may call Request or Failure without deadlock.
        _done(result);
        result = {};
        lock.lock();
        // _running is cleared only after _done returns, so WaitUntilIdle also waits for the
        // handing on.
        _running.reset();
    }
    _running.reset();
    _idle.notify_all();
}

} // namespace Chimora
