// SPDX-License-Identifier: MIT
#include "PlaybackWorker.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace Chimora {
namespace {

std::mutex& BufferUse()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

Playback::~Playback()
{
    std::lock_guard lock(BufferUse());
    Sound.resetBuffer();
}

void Playback::Attach(std::shared_ptr<const sf::SoundBuffer> buffer)
{
    std::lock_guard lock(BufferUse());
    Buffer = std::move(buffer);
    Sound.setBuffer(*Buffer);
}

PlaybackWorker::~PlaybackWorker()
{
    Stop();
}

void PlaybackWorker::StartLocked()
{
    if (_thread.joinable())
        _wake.notify_one();
    else
        _thread = std::thread(&PlaybackWorker::Run, this);
}

void PlaybackWorker::Add(std::unique_ptr<Playback> playback)
{
    std::lock_guard lock(_mutex);
    _handedOver.push_back(std::move(playback));
    ++_live;
    // While Stop runs, the playback waits here and Stop releases it with the rest.
    if (!_stopping)
        StartLocked();
}

void PlaybackWorker::Hold(const std::string& path, FileStamp stamp, std::unique_ptr<Playback> playback, Instant until)
{
    std::unique_ptr<Playback> replaced; // released without the lock, after it
    std::lock_guard lock(_mutex);
    if (_stopping) {
        replaced = std::move(playback);
        return;
    }
    auto& held = _held[path];
    replaced = std::exchange(held.playback, std::move(playback));
    held.stamp = stamp;
    held.until = until;
    _heldChanged = true;
    StartLocked();
}

bool PlaybackWorker::Extend(const std::string& path, FileStamp stamp, Instant until)
{
    std::lock_guard lock(_mutex);
    const auto found = _held.find(path);
    if (found == _held.end() || found->second.stamp != stamp)
        return false;
    found->second.until = std::max(found->second.until, until);
    return true;
}

std::unique_ptr<Playback> PlaybackWorker::Take(const std::string& path, FileStamp stamp)
{
    std::unique_ptr<Playback> playback;
    std::unique_ptr<Playback> stale; // an older version of the file; released after the lock
    std::lock_guard lock(_mutex);
    const auto found = _held.find(path);
    if (found == _held.end())
        return nullptr;
    (found->second.stamp == stamp ? playback : stale) = std::move(found->second.playback);
    _held.erase(found);
    return playback;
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
        std::unordered_map<std::string, Held> held;
        {
            std::lock_guard lock(_mutex);
            if (_handedOver.empty() && _held.empty()) {
                _stopping = false;
                _idle.notify_all();
                return;
            }
            late.swap(_handedOver);
            held.swap(_held);
        }
        const size_t count = late.size();
        late.clear();
        held.clear();
        std::lock_guard lock(_mutex);
        _live -= count;
    }
}

PlaybackWorker::Instant PlaybackWorker::EndOf(const Playback& playback, Instant now)
{
    const std::chrono::microseconds left(playback.Buffer->getDuration().asMicroseconds() -
                                         playback.Sound.getPlayingOffset().asMicroseconds());
    return now + std::clamp<std::chrono::steady_clock::duration>(left, ShortestSleep, LongestSleep);
}

void PlaybackWorker::Run()
{
    std::vector<Playing> playing;
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        _heldChanged = false;
        auto now = std::chrono::steady_clock::now();
        for (auto& playback : _handedOver) {
            const Instant end = EndOf(*playback, now);
            playing.push_back({end, std::move(playback)});
        }
        _handedOver.clear();
        std::vector<std::unique_ptr<Playback>> expired;
        std::optional<Instant> next;
        for (auto entry = _held.begin(); entry != _held.end();) {
            if (entry->second.until <= now) {
                expired.push_back(std::move(entry->second.playback));
                entry = _held.erase(entry);
            } else {
                next = std::min(next.value_or(entry->second.until), entry->second.until);
                ++entry;
            }
        }

        // Sounds and buffers are released without the lock: the last one closes the audio device, which
        // takes a while, and callers of PlayAudio must not wait for that.
        lock.unlock();
        expired.clear();
        now = std::chrono::steady_clock::now();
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
        for (const auto& entry : playing)
            next = std::min(next.value_or(entry.look), entry.look);
        lock.lock();

        _live -= released;
        if (_live == 0)
            _idle.notify_all();
        const auto woken = [this] { return _stopping || _heldChanged || !_handedOver.empty(); };
        if (next)
            _wake.wait_until(lock, *next, woken);
        else
            _wake.wait(lock, woken);
    }

    const size_t stopped = playing.size();
    lock.unlock();
    playing.clear();
    lock.lock();
    _live -= stopped;
}

} // namespace Chimora
