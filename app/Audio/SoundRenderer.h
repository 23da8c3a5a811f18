// SPDX-License-Identifier: MIT
#pragma once

#include "SoundDecoder.h"
#include "SoundFile.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Chimora {

// Renders sounds that take long to make (MIDI files) on a thread of its own, one after the other, so that no
// alert's thread waits for one and no other sound waits behind it. Each render remembers the plays asked of it
// meanwhile, one per voice (the latest), and hands them on with the sound when it is done. A file whose render
// failed is not rendered again until it changes: its failure is kept. The thread is started on demand and ended
// by Stop or the destructor, which give up the render under way at once.
class SoundRenderer {
public:
    struct Play {
        std::string voice;
        int32_t volume = 0;
    };
    struct Result {
        std::string path;
        FileStamp stamp;
        std::shared_ptr<const DecodedSound> sound; // none when it failed
        std::exception_ptr failure;
        std::vector<Play> plays;
    };
    // Makes the sound, giving up when cancelled turns true; throws why it cannot.
    using Render =
        std::function<std::shared_ptr<const DecodedSound>(SoundFile& file, const std::atomic<bool>& cancelled)>;
    // Receives each finished render on the render thread.
    using Done = std::function<void(Result& result)>;

    SoundRenderer(Render render, Done done);
    ~SoundRenderer();
    SoundRenderer(const SoundRenderer&) = delete;
    SoundRenderer& operator=(const SoundRenderer&) = delete;

    // Renders the opened file unless its version is waiting or being rendered already; play, if given, is started
    // when it is done, in place of one asked before in its voice.
    void Request(std::unique_ptr<SoundFile> file, std::optional<Play> play);
    // Why the last render of that version of the file failed, if it did.
    std::exception_ptr Failure(const std::string& path, const FileStamp& stamp);
    // Waits until nothing is waiting or being rendered and every result has been handed on; false on timeout.
    bool WaitUntilIdle(std::chrono::milliseconds timeout);
    // Gives up the render under way and those waiting, with their plays, and ends the thread. A later Request
    // starts it again.
    void Stop();

private:
    struct Job {
        std::unique_ptr<SoundFile> file;
        std::vector<Play> plays;
    };
    struct Failed {
        FileStamp stamp;
        std::exception_ptr failure;
    };

    static void AddPlay(std::vector<Play>& plays, std::optional<Play> play);
    void Run();

    const Render _render;
    const Done _done;
    std::atomic<bool> _cancelled{false};
    std::mutex _stopMutex;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Job> _waiting;
    // The render under way: its file is with the thread; plays asked of it meanwhile gather here. A request
    // matches it until its plays are handed on.
    std::optional<std::vector<Play>> _running;
    std::string _runningPath;
    FileStamp _runningStamp;
    std::unordered_map<std::string, Failed> _failed;
    bool _stopping = false;
    std::thread _thread;
};

} // namespace Chimora
