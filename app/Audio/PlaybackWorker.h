// SPDX-License-Identifier: MIT
#pragma once

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Chimora {

// One sound being played and the decoded file it plays. The sound is declared after the buffer, so it is
// destroyed first: SFML requires the buffer to outlive every sound that refers to it.
struct Playback {
    sf::SoundBuffer Buffer;
    sf::Sound Sound;
};

// Owns every playback from the moment it starts until its sound has ended, and then releases it. One thread
// serves all playbacks: it sleeps until the earliest sound is due to end, looks, and releases what has; it
// sleeps without end while there are none. It is started on demand and joined by Stop or the destructor, so
// it never outlives the program.
class PlaybackWorker {
public:
    // The longest the thread sleeps while sounds play, so that one stopped before its end (the device went
    // away) is still released soon.
    static constexpr std::chrono::seconds LongestSleep{1};
    // The least it sleeps: the sound's position moves on by the mixer's periods, not continuously.
    static constexpr std::chrono::milliseconds ShortestSleep{1};

    PlaybackWorker() = default;
    ~PlaybackWorker();
    PlaybackWorker(const PlaybackWorker&) = delete;
    PlaybackWorker& operator=(const PlaybackWorker&) = delete;

    // Takes a playback whose sound has started.
    void Add(std::unique_ptr<Playback> playback);
    // Waits until every playback handed over so far has ended and been released; false on timeout.
    bool WaitUntilIdle(std::chrono::milliseconds timeout);
    // Stops the sounds still playing, releases them and joins the thread. A later Add starts it again.
    void Stop();

private:
    using Instant = std::chrono::steady_clock::time_point;
    struct Playing {
        Instant look; // when its sound is due to end
        std::unique_ptr<Playback> playback;
    };

    static Instant EndOf(const Playback& playback, Instant now);
    void Run();

    std::mutex _stopMutex;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::vector<std::unique_ptr<Playback>> _handedOver;
    size_t _live = 0;
    bool _stopping = false;
    std::thread _thread;
};

} // namespace Chimora
