// SPDX-License-Identifier: MIT
#include "PlaybackWorker.h"

#include <algorithm>
#include <optional>

namespace Chimora {

PlaybackWorker::~PlaybackWorker()
{
    Stop();
}

void PlaybackWorker::Add(std::unique_ptr<Playback> playback)
{
    std::lock_guard lock(_mutex);
    _handedOver.push_back(std::move(playback));
    ++_live;
    // While Stop runs, the playback waits here and Stop releases it with the rest.
    if (_stopping)
        return;
    if (_thread.joinable())
        _wake.notify_one();
    else
        _thread = std::thread(&PlaybackWorker::Run, this);
}

bool PlaybackWorker::WaitUntilIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(_mutex);
    return _idle.wait_for(lock, timeout, [this] { return _live == 0; });
}

void PlaybackWorker::Stop()
{
    std::lock_guard stopLock(_stopMutex);
    std::thread thread;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        thread = std::move(_thread);
    }
    _wake.notify_all();
    if (thread.joinable())
        thread.join();

    // Playbacks handed over while stopping never reached the thread; release them too, including any that
    // arrive while these are being released.
    for (;;) {
        std::vector<std::unique_ptr<Playback>> late;
        {
            std::lock_guard lock(_mutex);
            if (_handedOver.empty()) {
                _stopping = false;
                _idle.notify_all();
                return;
            }
            late.swap(_handedOver);
        }
        const size_t count = late.size();
        late.clear();
        std::lock_guard lock(_mutex);
        _live -= count;
    }
}

PlaybackWorker::Instant PlaybackWorker::EndOf(const Playback& playback, Instant now)
{
    const std::chrono::microseconds left(playback.Buffer.getDuration().asMicroseconds() -
                                         playback.Sound.getPlayingOffset().asMicroseconds());
    return now + std::clamp<std::chrono::steady_clock::duration>(left, ShortestSleep, LongestSleep);
}

void PlaybackWorker::Run()
{
    std::vector<Playing> playing;
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        if (!_handedOver.empty()) {
            const auto now = std::chrono::steady_clock::now();
            for (auto& playback : _handedOver) {
                const Instant end = EndOf(*playback, now);
                playing.push_back({end, std::move(playback)});
            }
            _handedOver.clear();
        }
        if (playing.empty()) {
            _wake.wait(lock, [this] { return _stopping || !_handedOver.empty(); });
            continue;
        }

        // Sounds and buffers are released without the lock: the last one closes the audio device, which
        // takes a while, and callers of PlayAudio must not wait for that.
        lock.unlock();
        const auto now = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<Playback>> ended;
        for (auto& entry : playing) {
            if (entry.look > now)
                continue;
            if (entry.playback->Sound.getStatus() == sf::Sound::Playing)
                entry.look = EndOf(*entry.playback, now);
            else
                ended.push_back(std::move(entry.playback));
        }
        std::erase_if(playing, [](const Playing& entry) { return !entry.playback; });
        const size_t released = ended.size();
        ended.clear();
        std::optional<Instant> next;
        for (const auto& entry : playing)
            next = std::min(next.value_or(entry.look), entry.look);
        lock.lock();

        _live -= released;
        if (_live == 0)
            _idle.notify_all();
        if (next)
            _wake.wait_until(lock, *next, [this] { return _stopping || !_handedOver.empty(); });
    }

    const size_t stopped = playing.size();
    lock.unlock();
    playing.clear();
    lock.lock();
    _live -= stopped;
}

} // namespace Chimora
