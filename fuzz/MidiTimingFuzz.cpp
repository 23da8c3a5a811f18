// SPDX-License-Identifier: MIT
// The reader of MIDI events that decides, before anything is rendered, how long a file plays: any bytes give a
// length or a refusal, never a crash, a hang or a negative length.
#include "MidiTiming.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const auto length = Chimora::MidiTiming::Length(std::string_view(reinterpret_cast<const char*>(data), size));
        if (!(length.count() >= 0))
            __builtin_trap();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
