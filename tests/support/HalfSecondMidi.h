// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace Chimora::Support {

// A Standard MIDI File that plays A4 (440 Hz) on a piano for half a second: format 0, one track, 96 ticks per
// quarter note at the default 120 bpm, note on A4 (69), off 96 ticks later, end of track. Header-only, so the
// benchmarks use it too.
inline std::string HalfSecondMidi()
{
    static const unsigned char Bytes[] = {
        'M',  'T',  'h',  'd',  0, 0, 0, 6,  0, 0, 0, 1, 0, 96, // header
        'M',  'T',  'r',  'k',  0, 0, 0, 12,                    // one track of 12 bytes
        0x00, 0x90, 69,   100,                                  // note on
        0x60, 0x80, 69,   0,                                    // note off
        0x00, 0xFF, 0x2F, 0x00,                                 // end of track
    };
    return std::string(reinterpret_cast<const char*>(Bytes), sizeof Bytes);
}

} // namespace Chimora::Support
