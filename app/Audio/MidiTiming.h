// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string_view>

// How long a Standard MIDI File plays, read from its events without playing it: the tick of its last event and
// the tempo changes up to it. Reads as leniently as the synthesizer does: a track that breaks off counts up to
// where it does. Throws std::runtime_error, saying why, when there is no MIDI header or no track at all.
namespace Chimora::MidiTiming {

std::chrono::duration<double> Length(std::string_view file);

} // namespace Chimora::MidiTiming
