// SPDX-License-Identifier: MIT
#pragma once

#include "SoundFile.h"

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Chimora {

// One sound being played and the loaded file it plays, which other playbacks of the same file may share. The
// sound is declared after the buffer, so it goes first: SFML requires the buffer to outlive every sound that
// refers to it. Each one holds an OpenAL source from its making to its end.
struct Playback {
    Playback() = default;
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // SFML keeps, in the buffer, the list of sounds that use it; sounds of one buffer may come and go on
    // different threads, so they join and leave it under one lock.
    void Attach(std::shared_ptr<const sf::SoundBuffer> buffer);
    // How many exist, each with its source.
    static size_t Count();

    // Counted before its sound is made and after it is gone, so the count never falls short of the sources.
    struct Counted {
        Counted();
        ~Counted();
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;
    } Counter;
    std::shared_ptr<const sf::SoundBuffer> Buffer;
    sf::Sound Sound;
};

// Owns every playback from the moment it starts until its sound has ended, and then releases it. One thread
// serves all playbacks: it sleeps until the earliest sound is due to end, looks, and releases what has; it
// sleeps without end while there is nothing to look after. It is started on demand and joined by Stop or the
// destructor, so it never outlives the program.
//
// A playback may belong to a voice (an alert's sound, or its reminder's): a voice plays one sound at a time, and
// a new one in it ends the one before. Playbacks are bounded below OpenAL's 256 sources: making room ends the
// oldest sound, and the log says so.
//
// It also holds sounds readied ahead of their play for a while, each with its file loaded: the audio device
// stays open meanwhile, so that the play itself only starts the sound.
class PlaybackWorker {
public:
    using Instant = std::chrono::steady_clock::time_point;
    // The longest the thread sleeps while sounds play, so that one stopped before its end (the device went
    // away) is still released soon.
    static constexpr std::chrono::seconds LongestSleep{1};
    // The least it sleeps: the sound's position moves on by the mixer's periods, not continuously.
    static constexpr std::chrono::milliseconds ShortestSleep{1};
    // Sounds at once, playing and held: OpenAL Soft makes 256 sources, and the rest leaves room for playbacks
    // being made on several threads at the same moment.
    static constexpr size_t MaxSounds = 224;
    // The least time between two log lines about sounds ended early for room: a burst of plays logs a line,
    // not one per sound.
    static constexpr std::chrono::seconds ReportEvery{10};

    PlaybackWorker() = default;
    ~PlaybackWorker();
    PlaybackWorker(const PlaybackWorker&) = delete;
    PlaybackWorker& operator=(const PlaybackWorker&) = delete;

    // Takes a playback whose sound has started, in voice (none when empty), whose earlier sound ends now.
    void Add(std::unique_ptr<Playback> playback, const std::string& voice = {});
    // Ends the sound playing in voice, if one does.
    void EndVoice(const std::string& voice);
    // Ends held and then, if stopPlaying, playing sounds, oldest first, until one more may be made; tells
    // whether one may.
    bool MakeRoom(bool stopPlaying = true);
    // Keeps a sound of a file's loaded version, not started, until it is taken or until passes, in place of one
    // held before for path.
    void Hold(const std::string& path, FileStamp stamp, std::unique_ptr<Playback> playback, Instant until);
    // Whether that version of the file is held; if so it is now held until then.
    bool Extend(const std::string& path, FileStamp stamp, Instant until);
    // The held sound of that version of the file, no longer held; none when there is none. An older version
    // held for path is let go.
    std::unique_ptr<Playback> Take(const std::string& path, FileStamp stamp);
    // How many sounds are playing.
    size_t PlayingCount();
    // Waits until every playback handed over so far has ended and been released; false on timeout.
    bool WaitUntilIdle(std::chrono::milliseconds timeout);
    // Stops the sounds still playing, releases them and what is held, and joins the thread. A later Add or
    // Hold starts it again.
    void Stop();

private:
    struct Playing {
        Instant look; // when its sound is due to end
        uint64_t order;
        std::string voice;
        std::unique_ptr<Playback> playback;
    };
    struct Held {
        FileStamp stamp;
        std::unique_ptr<Playback> playback;
        Instant until;
        uint64_t order;
    };

    static Instant EndOf(const Playback& playback, Instant now);
    // The caller holds _mutex.
    void StartLocked();
    // Releases playbacks taken out of _playing, without the lock.
    void Release(std::vector<std::unique_ptr<Playback>> ended);
    // Logs the sounds ended for room since the last line, if it is time; the caller does not hold _mutex.
    void Report(bool force);
    void Run();

    std::mutex _stopMutex;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::vector<Playing> _playing;
    std::unordered_map<std::string, Held> _held;
    uint64_t _order = 0;
    bool _changed = false;
    size_t _live = 0;
    size_t _endedForRoom = 0;
    Instant _nextReport{};
    bool _stopping = false;
    std::thread _thread;
};

} // namespace Chimora
