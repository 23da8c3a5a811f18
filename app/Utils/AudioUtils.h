#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// Plays one sound file at a volume and returns at once; the sound goes on playing on its own, and calls
// may overlap. Decoding and output are SFML's audio module (OpenAL).
namespace Chimora::AudioUtils {

// Teaches SFML the formats it lacks: MP3, float WAV and Opus (libsndfile) and MIDI (FluidSynth). Idempotent
// and thread-safe; PlayAudio calls it, and the program calls it at start-up so that it happens before
// anything else loads a sound through SFML (SFML asks its readers in the order they were registered).
void RegisterDecoders();

// Loads the file on the calling thread, starts it at volume (0 silent to 100 full, a linear gain) and hands
// it to the playback worker, which releases it once it has ended. False when no file is at path (nothing
// is logged) or when it cannot be played: a file that cannot be decoded or an audio output that cannot be
// opened is logged as "Failed to play audio file: {filename}" with the reason attached.
bool PlayAudio(const std::string& path, int32_t volume);

// The overload for the alert editor, PlayAudio(form, reminder, volume), joins this one when the alert form
// model exists: it takes the form's ReminderSound when reminder is set and its AlertSound otherwise,
// returns false for no path or an empty one, and forwards to PlayAudio(path, volume).

// Waits until every sound started so far has ended and been released; false on timeout.
bool WaitUntilIdle(std::chrono::milliseconds timeout);

// Stops every sound still playing, releases it and ends the playback thread. The program calls it before
// it exits; the same happens, later, when the program's statics are destroyed. PlayAudio works again after.
void Shutdown();

} // namespace Chimora::AudioUtils
