// SPDX-License-Identifier: MIT
#include "PlaybackWorker.h"

#include "Log.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace Chimora {
namespace {

// One lock shared by every playback, whatever its buffer. As a function-local static it exists
// before the first playback locks it.
std::mutex& BufferUse()
{
    static std::mutex mutex;
    return mutex;
}

// Counts the Counted members alive. MakeRoom compares it with MaxSounds, so it includes playbacks
// not yet handed to the worker and those already taken out for release.
std::atomic<size_t> PlaybackCount{0};

} // namespace

Playback::Counted::Counted()
{
    PlaybackCount.fetch_add(1);
}

Playback::Counted::~Counted()
{
    PlaybackCount.fetch_sub(1);
}

// Leaves the buffer's list of sounds under the shared lock, before the members are destroyed.
// Counter is declared first, so it goes last and the count covers the sound until it is gone.
Playback::~Playback()
{
    std::lock_guard lock(BufferUse());
    Sound.resetBuffer();
}

void Playback::Attach(std::shared_ptr<const sf::SoundBuffer> buffer)
{
    std::lock_guard lock(BufferUse());
    // Stored before setBuffer, so the shared pointer keeps the buffer alive for as long as the
    // sound refers to it.
    Buffer = std::move(buffer);
    Sound.setBuffer(*Buffer);
}

size_t Playback::Count()
{
    return PlaybackCount.load();
}

PlaybackWorker::~PlaybackWorker()
{
    Stop();
}

void PlaybackWorker::StartLocked()
{
    // _changed makes Run's wait predicate true, so a notify that comes before Run waits is not
    // lost. Stop moves the thread out, which leaves _thread not joinable, so a new thread is
    // started instead.
    _changed = true;
    if (_thread.joinable())
        _wake.notify_one();
    else
        _thread = std::thread(&PlaybackWorker::Run, this);
}

void PlaybackWorker::Add(std::unique_ptr<Playback> playback, const std::string& voice)
{
    // Earlier sounds of the voice are moved out under the lock and destroyed by Release after it.
    std::vector<std::unique_ptr<Playback>> ended;
    {
        std::lock_guard lock(_mutex);
        if (!voice.empty())
            for (auto& entry : _playing)
                if (entry.voice == voice)
                    ended.push_back(std::move(entry.playback));
        // Drops the emptied entries, because Run dereferences every playback in _playing.
        std::erase_if(_playing, [](const Playing& entry) { return !entry.playback; });
        // Looked at by the thread at once: it sets when to look again.
        _playing.push_back({Instant::min(), ++_order, voice, std::move(playback)});
        // _live counts playbacks handed over and not yet released. Release lowers it, and
        // WaitUntilIdle waits for zero.
        ++_live;
        // While Stop runs, the playback waits here and Stop releases it with the rest.
        if (!_stopping)
            StartLocked();
    }
    Release(std::move(ended));
}

void PlaybackWorker::EndVoice(const std::string& voice)
{
    // An empty voice means no voice, so nothing is ended rather than every voiceless sound.
    if (voice.empty())
        return;
    std::vector<std::unique_ptr<Playback>> ended;
    {
        std::lock_guard lock(_mutex);
        for (auto& entry : _playing)
            if (entry.voice == voice)
                ended.push_back(std::move(entry.playback));
        std::erase_if(_playing, [](const Playing& entry) { return !entry.playback; });
    }
    Release(std::move(ended));
}

bool PlaybackWorker::MakeRoom(bool stopPlaying)
{
    std::vector<std::unique_ptr<Playback>> ended;
    std::vector<std::unique_ptr<Playback>> held;
    bool room = true;
    {
        std::lock_guard lock(_mutex);
        // Those already on their way out count until they are gone.
        size_t count = Playback::Count();
        // Example: with 224 counted and one sound held, the held one goes, count becomes 223 and
        // room is true without stopping any playing sound.
        while (count >= MaxSounds) {
            // _held is unordered, so each round scans it for the lowest order. Orders come from
            // the same counter as Add's.
            const auto oldestHeld = std::min_element(_held.begin(), _held.end(), [](const auto& a, const auto& b) {
                return a.second.order < b.second.order;
            });
            if (oldestHeld != _held.end()) {
                // Readied but not heard: the first to go.
                held.push_back(std::move(oldestHeld->second.playback));
                _held.erase(oldestHeld);
                --count;
                continue;
            }
            // Without stopPlaying, it gives up once nothing is held, and room is false if count is
            // still at MaxSounds.
            if (!stopPlaying)
                break;
            const auto oldest = std::min_element(_playing.begin(), _playing.end(),
                                                 [](const Playing& a, const Playing& b) { return a.order < b.order; });
            if (oldest == _playing.end())
                break;
            ended.push_back(std::move(oldest->playback));
            _playing.erase(oldest);
            // Tallied for Report's next log line.
            ++_endedForRoom;
            --count;
        }
        room = count < MaxSounds;
    }
    // Held playbacks never entered _live, so they are destroyed here, after the lock, rather than
    // through Release.
    held.clear();
    const bool stopped = !ended.empty();
    Release(std::move(ended));
    if (stopped)
        Report(false);
    return room;
}

void PlaybackWorker::Release(std::vector<std::unique_ptr<Playback>> ended)
{
    if (ended.empty())
        return;
    // The size is taken before clear, because _live must drop by exactly the number released.
    const size_t count = ended.size();
    // Sounds and buffers are released without the lock: the last one closes the audio device, which takes a
    // while, and callers of PlayAudio must not wait for that.
    ended.clear();
    // The lock is taken again only after destruction, so WaitUntilIdle cannot return before the
    // sounds and buffers are gone.
    std::lock_guard lock(_mutex);
    _live -= count;
    if (_live == 0)
        _idle.notify_all();
}

void PlaybackWorker::Report(bool force)
{
    size_t count = 0;
    {
        std::lock_guard lock(_mutex);
        const auto now = std::chrono::steady_clock::now();
        // force, used by Stop, skips the wait for _nextReport. Nothing pending means no line.
        if (_endedForRoom == 0 || (!force && now < _nextReport))
            return;
        count = std::exchange(_endedForRoom, 0);
        // Example: a line logged at time t holds the next until t+10 s. Run wakes at _nextReport
        // while the tally is nonzero, so the rest still gets logged.
        _nextReport = now + ReportEvery;
    }
    if (count == 1)
        Log::Warning("Too many sounds play at once: the oldest was stopped");
    else
        Log::Warning("Too many sounds play at once: the {Count} oldest were stopped", count);
}

void PlaybackWorker::Hold(const std::string& path, FileStamp stamp, std::unique_ptr<Playback> playback, Instant until)
{
    std::unique_ptr<Playback> replaced; // released without the lock, after it
    // Declared after replaced, so the lock is released first and the replaced playback is
    // destroyed without it.
    std::lock_guard lock(_mutex);
    if (_stopping) {
        replaced = std::move(playback);
        return;
    }
    // Creates the entry for a path not held before.
    auto& held = _held[path];
    replaced = std::exchange(held.playback, std::move(playback));
    held.stamp = stamp;
    held.until = until;
    held.order = ++_order;
    // Wakes Run so its sleep takes the new until into account.
    StartLocked();
}

bool PlaybackWorker::Extend(const std::string& path, FileStamp stamp, Instant until)
{
    std::lock_guard lock(_mutex);
    const auto found = _held.find(path);
    if (found == _held.end() || found->second.stamp != stamp)
        return false;
    // Never shortens. No wake is needed, because Run only wakes earlier than required and then
    // recomputes.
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

size_t PlaybackWorker::PlayingCount()
{
    std::lock_guard lock(_mutex);
    // May include sounds that have ended but that Run has not looked at yet.
    return _playing.size();
}

bool PlaybackWorker::WaitUntilIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(_mutex);
    // Returns the predicate's value, so true when _live reached zero, even at the timeout.
    return _idle.wait_for(lock, timeout, [this] { return _live == 0; });
}

void PlaybackWorker::Stop()
{
    // Serialises Stop calls, the destructor's included.
    std::lock_guard stopLock(_stopMutex);
    std::thread thread;
    {
        std::lock_guard lock(_mutex);
        // While _stopping is set, Add keeps its playback without starting the thread, and Hold
        // drops its playback.
        _stopping = true;
        thread = std::move(_thread);
    }
    _wake.notify_all();
    if (thread.joinable())
        thread.join();

    // Release what plays and what is held, including any that arrive while these are being released.
    for (;;) {
        std::vector<std::unique_ptr<Playback>> playing;
        std::unordered_map<std::string, Held> held;
        {
            std::lock_guard lock(_mutex);
            if (_playing.empty() && _held.empty()) {
                // Cleared under the same lock as the emptiness check, so any Add after it starts a
                // new thread.
                _stopping = false;
                _idle.notify_all();
                break;
            }
            for (auto& entry : _playing)
                playing.push_back(std::move(entry.playback));
            _playing.clear();
            held.swap(_held);
        }
        // Held playbacks were never in _live, so they are destroyed directly.
        held.clear();
        Release(std::move(playing));
    }
    Report(true);
}

PlaybackWorker::Instant PlaybackWorker::EndOf(const Playback& playback, Instant now)
{
    // Time left is the buffer's length less the offset. A 3 s buffer at 2.5 s gives 500 ms. A
    // negative or sub-millisecond remainder becomes 1 ms, and 5 s becomes 1 s.
    const std::chrono::microseconds left(playback.Buffer->getDuration().asMicroseconds() -
                                         playback.Sound.getPlayingOffset().asMicroseconds());
    return now + std::clamp<std::chrono::steady_clock::duration>(left, ShortestSleep, LongestSleep);
}

void PlaybackWorker::Run()
{
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        // Reset before the scan, so an Add or Hold during the unlocked part below makes the wait
        // return at once.
        _changed = false;
        const auto now = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<Playback>> ended;
        std::vector<std::unique_ptr<Playback>> expired;
        std::optional<Instant> next;
        // A look at a sound's state is a quick call into OpenAL, made under the lock so that a play may end a
        // sound (its voice's, or the oldest for room) at any moment.
        for (auto& entry : _playing) {
            if (entry.look <= now) {
                // Any status but Playing ends the entry, a stopped or paused sound included.
                if (entry.playback->Sound.getStatus() == sf::Sound::Playing)
                    entry.look = EndOf(*entry.playback, now);
                else
                    ended.push_back(std::move(entry.playback));
            }
            // next is the earliest look among the entries kept.
            if (entry.playback)
                next = std::min(next.value_or(entry.look), entry.look);
        }
        std::erase_if(_playing, [](const Playing& entry) { return !entry.playback; });
        for (auto entry = _held.begin(); entry != _held.end();) {
            // An expired held sound was never in _live, so it is destroyed and not released.
            if (entry->second.until <= now) {
                expired.push_back(std::move(entry->second.playback));
                entry = _held.erase(entry);
            } else {
                next = std::min(next.value_or(entry->second.until), entry->second.until);
                ++entry;
            }
        }
        // Wakes at report time, so ended-for-room sounds are logged even when nothing else is due.
        if (_endedForRoom)
            next = std::min(next.value_or(_nextReport), _nextReport);

        // Destruction may close the audio device, so it is done without the lock.
        lock.unlock();
        expired.clear();
        Release(std::move(ended));
        Report(false);
        lock.lock();

        const auto woken = [this] { return _stopping || _changed; };
        if (next)
            _wake.wait_until(lock, *next, woken);
        else
            _wake.wait(lock, woken);
    }
}

} // namespace Chimora
