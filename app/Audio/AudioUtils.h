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
// path and modification time, so that PlayAudio later only has to start it. Does nothing when no file is
// at path; plays and logs nothing: a file that cannot be played is reported when it is played.
void PrepareAudio(const std::string& path);

// Loads the file on the calling thread (from the cache when it was prepared and has not changed since),
// starts it at volume (0 silent to 100 full, a linear gain) and hands it to the playback worker, which
// releases it when it ends. False when no file is at path (nothing is logged) or when it cannot be played:
// a file that cannot be decoded or an audio output that cannot be opened is logged as
// "Failed to play audio file: {filename}" with the reason attached.
bool PlayAudio(const std::string& path, int32_t volume);

// The alert editor's overload, PlayAudio(form, reminder, volume), is declared in AlertFormAudio.h beside the form
// model, so this library needs nothing of the window layer.

// Waits until every sound started so far has ended and been released; false on timeout.
bool WaitUntilIdle(std::chrono::milliseconds timeout);

// Stops every sound still playing, releases it and ends the playback thread. The program calls it before
// it exits; the same happens, later, when the program's statics are destroyed. PlayAudio works again after.
void Shutdown();

} // namespace Chimora::AudioUtils
