// SPDX-License-Identifier: MIT
// Any text a user can type into a duration field must parse, never crash or hang, and land within a day.
#include "ControlUtils.h"
#include "DateTimeUtils.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const bool allowNegative : {false, true}) {
        const auto value = Chimora::DateTimeUtils::ParseTimeString(text, allowNegative);
        if (value >= std::chrono::days(1) || value <= -std::chrono::days(1))
            std::abort();
        if (!allowNegative && value < Chimora::Ticks::zero() && (text.empty() || text[0] != '-'))
            std::abort();
        const auto field = Chimora::ControlUtils::FormatAsTime(text, allowNegative, allowNegative ? 0 : 10);
        if (Chimora::DateTimeUtils::ParseTimeString(field.text, allowNegative) != field.value)
            std::abort(); // what the field shows must read back to what it holds
    }
    return 0;
}
