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
    static SoundCache cache(KeptSoundBytes, [](const std::string& path) {
        // The reason a decode fails is gathered on the thread that decodes, which need not be the caller's.
        LibraryMessages::Clear();
        return SoundDecoder::Decode(path);
    });
    return cache;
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
        Cache().Prepare(path, *stamp);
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
        auto playback = std::make_unique<Playback>();
        {
            // SFML's own file readers are never asked: they trust a header's sizes (a WAV without its format
            // chunk divides by zero in them, one that claims 4 GiB is allocated in full).
            const auto sound = Cache().Get(path, *stamp);
            if (!playback->Buffer.loadFromSamples(sound->samples.data(), sound->samples.size(), sound->channels,
                                                  sound->sampleRate))
                throw Failure("The file cannot be decoded", LibraryMessages::FirstLine());
        }
        playback->Sound.setBuffer(playback->Buffer);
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
