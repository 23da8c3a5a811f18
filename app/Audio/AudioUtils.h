// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// Plays one sound file at a volume and returns at once; the sound goes on playing on its own, and calls
// may overlap. Output is SFML's audio module (OpenAL); files longer than ten minutes are refused.
namespace Chimora::AudioUtils {

// Routes the audio libraries' messages to the failure that PlayAudio logs. Idempotent and thread-safe;
// PlayAudio calls it, and the program calls it at start-up. Files are decoded by libsndfile (WAV, AIFF,
// FLAC, Ogg, MP3, Opus) and FluidSynth (MIDI), never by SFML's own readers; SFML only plays.
void RegisterDecoders();

// Decodes the file on the calling thread, ahead of playing it, into a small cache of decoded sounds kept by
// path and file version, so that PlayAudio later only has to start it; a MIDI file is rendered on the render
// thread instead. Does nothing when no file is at path; plays and logs nothing: a file that cannot be played is
// reported when it is played.
void PrepareAudio(const std::string& path);

// Loads the file on the calling thread (from the cache when it was prepared and has not changed since),
// starts it at volume (0 silent to 100 full, a linear gain) and hands it to the playback worker, which
// releases it when it ends. False when no file is at path (nothing is logged) or when it cannot be played:
// a file that cannot be decoded or an audio output that cannot be opened is logged as
// "Failed to play audio file: {filename}" with the reason attached. Every file is opened once, without
// blocking, and only a regular file is played: a FIFO or device at path is no file. Plays of one file share its
// loaded samples. A MIDI file not rendered yet is rendered on a thread of its own and started when it is done:
// then the result is true at once and a failure of the render is logged when it fails.
bool PlayAudio(const std::string& path, int32_t volume);
// The same in a voice (an alert's sound, or its reminder's), which plays one sound at a time: a sound still
// playing in it ends when the next starts. An empty voice is PlayAudio.
bool PlayAudioIn(const std::string& voice, const std::string& path, int32_t volume);

// What playback holds now.
struct Usage {
    size_t playing = 0;     // sounds playing
    size_t sounds = 0;      // sounds made, each with an OpenAL source: playing, held ready, or on their way out
    size_t loaded = 0;      // files loaded, each once however many sounds play it
    size_t loadedBytes = 0; // their samples
    size_t decoded = 0;     // files decoded (or rendered) since the start
};
Usage CurrentUsage();

// The alert editor's overload, PlayAudio(form, reminder, volume), is declared in AlertFormAudio.h beside the form
// model, so this library needs nothing of the window layer.

// Waits until every render asked for so far is done and every sound started so far has ended and been
// released; false on timeout.
bool WaitUntilIdle(std::chrono::milliseconds timeout);

// Gives up the render under way, stops every sound still playing, releases it and ends both threads. The program calls
// it before it exits; the same happens, later, when the program's statics are destroyed. PlayAudio works again after.
void Shutdown();

} // namespace Chimora::AudioUtils
