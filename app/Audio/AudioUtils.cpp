// SPDX-License-Identifier: MIT
#include "AudioUtils.h"

#include "LibraryMessages.h"
#include "LoadedSounds.h"
#include "Log.h"
#include "MidiFileReader.h"
#include "PlaybackWorker.h"
#include "SoundCache.h"
#include "SoundDecoder.h"
#include "SoundFile.h"
#include "SoundRenderer.h"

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

std::atomic<size_t> Decodes{0};

SoundCache& Cache()
{
    static SoundCache cache(KeptSoundBytes, [](SoundFile& file) {
        Decodes.fetch_add(1);
        return SoundDecoder::Decode(file);
    });
    return cache;
}

LoadedSounds& Loaded()
{
    static LoadedSounds loaded;
    return loaded;
}

// How long a file loaded ahead is held, with the audio device open, waiting for its play: longer than any
// alert readies its sound ahead of its time.
constexpr auto HoldLoaded = std::chrono::seconds(15);
// A rendered sound readied ahead is held for its play even when the render took longer than the wait for it;
// only one whose play never comes (its alert was switched off) goes.
constexpr auto HoldRendered = std::chrono::minutes(10);

LoadedSounds::Buffer Load(const std::string& path, const FileStamp& stamp, const DecodedSound& sound)
{
    auto buffer = std::make_shared<sf::SoundBuffer>();
    if (!buffer->loadFromSamples(sound.samples.data(), sound.samples.size(), sound.channels, sound.sampleRate))
        throw Failure("The file cannot be decoded", LibraryMessages::FirstLine());
    return Loaded().Share(path, stamp, std::move(buffer));
}

// The file's sound without decoding it, when one is at hand: playing or held now, or kept decoded.
LoadedSounds::Buffer AtHand(const std::string& path, const FileStamp& stamp)
{
    if (auto buffer = Loaded().Find(path, stamp))
        return buffer;
    if (const auto sound = Cache().Peek(path, stamp))
        return Load(path, stamp, *sound);
    return nullptr;
}

// A sound readied ahead never ends one that is heard: with no room it is not made, and its play makes it.
std::unique_ptr<Playback> MakePlayback(LoadedSounds::Buffer buffer, bool ahead = false)
{
    if (!Worker().MakeRoom(!ahead) && ahead)
        return nullptr;
    auto playback = std::make_unique<Playback>();
    playback->Attach(std::move(buffer));
    return playback;
}

// Starts the sound and hands it to the worker, in its voice.
void Start(std::unique_ptr<Playback> playback, int32_t volume, const std::string& voice)
{
    playback->Sound.setVolume(static_cast<float>(std::clamp(volume, 0, 100)));
    playback->Sound.play();
    // Without a usable output SFML reports nothing through its return values: loading succeeds and the
    // sound is stopped the moment it starts.
    if (playback->Sound.getStatus() != sf::Sound::Playing)
        throw Failure("The audio output cannot be opened", LibraryMessages::FirstLine());
    Worker().Add(std::move(playback), voice);
}

void OnRendered(SoundRenderer::Result& result)
{
    LibraryMessages::Clear();
    LoadedSounds::Buffer buffer;
    try {
        if (result.failure)
            std::rethrow_exception(result.failure);
        buffer = Load(result.path, result.stamp, *result.sound);
        result.sound.reset();
        if (result.plays.empty() && LibraryMessages::FirstLine().empty())
            Worker().Hold(result.path, result.stamp, MakePlayback(buffer),
                          std::chrono::steady_clock::now() + HoldRendered);
    } catch (const std::exception& e) {
        // Each play asked for is a play that failed; a render readied ahead and never played is reported at its
        // play, from the failure kept.
        for (size_t i = 0; i < result.plays.size(); ++i)
            Log::Error(e, "Failed to play audio file: {filename}", result.path);
        return;
    }
    for (const auto& play : result.plays) {
        try {
            Worker().EndVoice(play.voice);
            Start(MakePlayback(buffer), play.volume, play.voice);
        } catch (const std::exception& e) {
            Log::Error(e, "Failed to play audio file: {filename}", result.path);
        }
    }
}

// Destroyed before the worker, which its results are handed to.
SoundRenderer& Renderer()
{
    Worker();
    static SoundRenderer renderer(
        [](SoundFile& file, const std::atomic<bool>& cancelled) {
            LibraryMessages::Clear();
            MidiFileReader::WatchCancel(&cancelled);
            try {
                auto sound = Cache().Get(file);
                MidiFileReader::WatchCancel(nullptr);
                return sound;
            } catch (...) {
                MidiFileReader::WatchCancel(nullptr);
                throw;
            }
        },
        &OnRendered);
    return renderer;
}

// A MIDI file that is not at hand is rendered on the renderer's thread; a cheap look at its events first finds
// one that cannot be played at all, and a render that failed before fails again without rendering.
bool NeedsRender(SoundFile& file)
{
    if (!file.IsMidi())
        return false;
    if (const auto failure = Renderer().Failure(file.Path(), file.Stamp()))
        std::rethrow_exception(failure);
    MidiFileReader::Vet(file);
    return true;
}

} // namespace

void RegisterDecoders()
{
    static std::once_flag once;
    std::call_once(once, [] { LibraryMessages::Install(); });
}

void PrepareAudio(const std::string& path)
{
    auto file = SoundFile::Open(path);
    if (!file)
        return;
    const FileStamp stamp = file->Stamp();
    try {
        RegisterDecoders();
        const auto until = std::chrono::steady_clock::now() + HoldLoaded;
        if (Worker().Extend(path, stamp, until))
            return;
        // The reason a decode fails is gathered on the thread that decodes, and a play may wait for it.
        LibraryMessages::Clear();
        auto buffer = AtHand(path, stamp);
        if (!buffer && NeedsRender(*file)) {
            Renderer().Request(std::move(file), std::nullopt);
            return;
        }
        if (!buffer) {
            // None while another thread decodes it: that one loads it.
            const auto sound = Cache().Prepare(*file);
            if (!sound)
                return;
            LibraryMessages::Clear();
            buffer = Load(path, stamp, *sound);
        }
        // The sound too is made now, with the file attached: making it at the play takes an OpenAL source then.
        auto playback = MakePlayback(std::move(buffer), true);
        // Anything the library complained of (an audio device that would not open) is for the play to
        // find and report.
        if (playback && LibraryMessages::FirstLine().empty())
            Worker().Hold(path, stamp, std::move(playback), until);
    } catch (...) {
        // Reported, if it happens again, when the sound is played.
    }
}

bool PlayAudio(const std::string& path, int32_t volume)
{
    return PlayAudioIn(std::string(), path, volume);
}

bool PlayAudioIn(const std::string& voice, const std::string& path, int32_t volume)
{
    // Opened once, without waiting on whatever is at path; everything below reads this descriptor.
    auto file = SoundFile::Open(path);
    if (!file)
        return false;
    const FileStamp stamp = file->Stamp();

    try {
        RegisterDecoders();
        LibraryMessages::Clear();
        // Readied ahead, only the sound is left to start; otherwise the file is loaded now.
        auto playback = Worker().Take(path, stamp);
        LoadedSounds::Buffer buffer;
        if (!playback) {
            // Found before the voice's last copy ends: that one may be all that holds the file's samples.
            buffer = AtHand(path, stamp);
            if (!buffer && NeedsRender(*file)) {
                // Started when rendered; the render's failure, if any, is logged then.
                Renderer().Request(std::move(file), SoundRenderer::Play{voice, volume});
                return true;
            }
            // SFML's own file readers are never asked: they trust a header's sizes (a WAV without its format
            // chunk divides by zero in them, one that claims 4 GiB is allocated in full).
            if (!buffer)
                buffer = Load(path, stamp, *Cache().Get(*file));
        }
        // A new time of the voice starts its sound again: the copy still playing ends first, which also leaves
        // its source for the new one.
        Worker().EndVoice(voice);
        if (!playback)
            playback = MakePlayback(std::move(buffer));
        Start(std::move(playback), volume, voice);
        return true;
    } catch (const std::exception& e) {
        Log::Error(e, "Failed to play audio file: {filename}", path);
        return false;
    }
}

Usage CurrentUsage()
{
    return {Worker().PlayingCount(), Playback::Count(), Loaded().Count(), Loaded().Bytes(), Decodes.load()};
}

bool WaitUntilIdle(std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    if (!Renderer().WaitUntilIdle(timeout))
        return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    return Worker().WaitUntilIdle(std::max(left, std::chrono::milliseconds(0)));
}

void Shutdown()
{
    Renderer().Stop();
    Worker().Stop();
}

} // namespace Chimora::AudioUtils
