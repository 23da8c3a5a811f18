// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace Chimora::Support {

// A Standard MIDI File built to be costly to render: on each of the 16 channels an organ (whose notes never fade)
// holds notesPerChannel notes at once, at the slowest tempo MIDI can state (16.8 s a quarter note), until
// heldTicks ticks (96 to the quarter, 0.175 s each) later they are all let go. 15 notes a channel and 3,260 ticks
// make 240 voices for 9.5 minutes in 2,002 bytes; one note a channel held for 2,000,000 ticks makes a file of
// 211 bytes that lasts four days. Header-only, so the benchmarks use it too.
inline std::string HeldNotesMidi(int notesPerChannel, uint32_t heldTicks)
{
    std::string track;
    auto put = [&track](std::initializer_list<int> bytes) {
        for (int byte : bytes)
            track.push_back(static_cast<char>(byte));
    };
    auto putDelta = [&track](uint32_t ticks) {
        char bytes[5];
        int count = 0;
        bytes[count++] = static_cast<char>(ticks & 0x7F);
        while (ticks >>= 7)
            bytes[count++] = static_cast<char>(0x80 | (ticks & 0x7F));
        while (count)
            track.push_back(bytes[--count]);
    };
    put({0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF}); // tempo: 16,777,215 microseconds a quarter note
    for (int channel = 0; channel < 16; ++channel)
        put({0x00, 0xC0 | channel, 19}); // church organ
    for (int channel = 0; channel < 16; ++channel)
        for (int note = 0; note < notesPerChannel; ++note)
            put({0x00, 0x90 | channel, 40 + note * 3 % 48, 100});
    for (int channel = 0; channel < 16; ++channel)
        for (int note = 0; note < notesPerChannel; ++note) {
            putDelta(channel == 0 && note == 0 ? heldTicks : 0);
            put({0x80 | channel, 40 + note * 3 % 48, 0});
        }
    put({0x00, 0xFF, 0x2F, 0x00});

    const auto size = static_cast<uint32_t>(track.size());
    std::string file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(static_cast<char>(size >> shift & 0xFF));
    return file + track;
}

} // namespace Chimora::Support
