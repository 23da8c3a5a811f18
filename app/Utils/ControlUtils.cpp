// SPDX-License-Identifier: MIT
#include "ControlUtils.h"

#include "DateTimeUtils.h"

namespace Chimora::ControlUtils {

FormattedTime FormatAsTime(std::string_view text, bool allowNegative, int32_t minimumSeconds)
{
    Ticks value = DateTimeUtils::ParseTimeString(text, allowNegative);
    const Ticks minimum = std::chrono::seconds(minimumSeconds);
    // Example: with minimumSeconds 30, typed "10" reads as 10 s and becomes 00:00:30.
    if ((!allowNegative && DateTimeUtils::IsNegative(value)) || (minimumSeconds != 0 && minimum > value))
        value = minimum;
    return {value, DateTimeUtils::FormatTimeInputDisplayValue(value)};
}

bool IsReminderAlert(const std::optional<std::string>& tag)
{
    // No tag gives false.
    return tag == "ReminderAlert";
}

} // namespace Chimora::ControlUtils
