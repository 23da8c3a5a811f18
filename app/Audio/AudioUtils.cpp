// SPDX-License-Identifier: MIT
#include "AudioUtils.h"

#include "LibraryMessages.h"
#include "Log.h"
#include "PlaybackWorker.h"
#include "SoundCache.h"
#include "SoundDecoder.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace Chimora::AudioUtils {
namespace {

std::runtime_error Failure(const std::string& what, const std::string& libraryMessage)
{
    return std::runtime_error(libraryMessage.empty() ? what : what + " (" + libraryMessage + ")");
}

// Created on first use, after SFML's and OpenAL's own statics, so it is destroyed before them: its thread
// is joined and its sounds released while the audio device can still be closed properly.
PlaybackWorker& Worker()
{
    RegisterDecoders(); // sf::err() and our message buffer first, so they outlive the worker
    static PlaybackWorker worker;
    return worker;
}

// A few sounds of ordinary length: a 30-second stereo file is 5.3 MB.
constexpr size_t KeptSoundBytes = size_t{16} << 20;

SoundCache& Cache()
{
    static SoundCache cache(KeptSoundBytes);
    return cache;
}

// How long a file loaded ahead is held, with the audio device open, waiting for its play: longer than any
// alert readies its sound ahead of its time.
constexpr auto HoldLoaded = std::chrono::seconds(15);

std::shared_ptr<const sf::SoundBuffer> Load(const DecodedSound& sound)
{
    auto buffer = std::make_shared<sf::SoundBuffer>();
    if (!buffer->loadFromSamples(sound.samples.data(), sound.samples.size(), sound.channels, sound.sampleRate))
        return nullptr;
    return buffer;
}

} // namespace

void RegisterDecoders()
{
    static std::once_flag once;
    std::call_once(once, [] { LibraryMessages::Install(); });
}

void PrepareAudio(const std::string& path)
{
    const auto stamp = FileStamp::Of(path);
    if (!stamp)
        return;
    try {
        RegisterDecoders();
        const auto until = std::chrono::steady_clock::now() + HoldLoaded;
        if (Worker().Extend(path, *stamp, until))
            return;
        // The reason a decode fails is gathered on the thread that decodes, and a play may wait for it.
        LibraryMessages::Clear();
        // None while another thread decodes it: that one loads it.
        const auto sound = Cache().Prepare(path, *stamp);
        if (!sound)
            return;
        LibraryMessages::Clear();
        auto buffer = Load(*sound);
        if (!buffer)
            return;
        // The sound too is made now, with the file attached: making it at the play takes an OpenAL source then.
        auto playback = std::make_unique<Playback>();
        playback->Attach(std::move(buffer));
        // Anything the library complained of (an audio device that would not open) is for the play to
        // find and report.
        if (LibraryMessages::FirstLine().empty())
            Worker().Hold(path, *stamp, std::move(playback), until);
    } catch (...) {
        // Reported, if it happens again, when the sound is played.
    }
}

bool PlayAudio(const std::string& path, int32_t volume)
{
    const auto stamp = FileStamp::Of(path);
    if (!stamp)
        return false;

    try {
        RegisterDecoders();
        LibraryMessages::Clear();
        // Readied ahead, only the sound is left to start; otherwise the file is loaded now.
        auto playback = Worker().Take(path, *stamp);
        if (!playback) {
            // SFML's own file readers are never asked: they trust a header's sizes (a WAV without its format
            // chunk divides by zero in them, one that claims 4 GiB is allocated in full).
            auto buffer = Load(*Cache().Get(path, *stamp));
            if (!buffer)
                throw Failure("The file cannot be decoded", LibraryMessages::FirstLine());
            playback = std::make_unique<Playback>();
            playback->Attach(std::move(buffer));
        }
        playback->Sound.setVolume(static_cast<float>(std::clamp(volume, 0, 100)));
        playback->Sound.play();
        // Without a usable output SFML reports nothing through its return values: loading succeeds and the
        // sound is stopped the moment it starts.
        if (playback->Sound.getStatus() != sf::Sound::Playing)
            throw Failure("The audio output cannot be opened", LibraryMessages::FirstLine());
        Worker().Add(std::move(playback));
        return true;
    } catch (const std::exception& e) {
        Log::Error(e, "Failed to play audio file: {filename}", path);
        return false;
    }
}

bool WaitUntilIdle(std::chrono::milliseconds timeout)
{
    return Worker().WaitUntilIdle(timeout);
}

void Shutdown()
{
    Worker().Stop();
}

} // namespace Chimora::AudioUtils
