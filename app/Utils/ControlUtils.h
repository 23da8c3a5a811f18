// SPDX-License-Identifier: MIT
#pragma once

#include "Ticks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Chimora::ControlUtils {

struct FormattedTime {
    Ticks value;
    std::string text; // what the duration field shows afterwards
};

// What a duration field does when it loses the focus: read the typed text leniently, hold it to the allowed
// range (minimumSeconds 0 = no minimum) and rewrite it in the field's form.
FormattedTime FormatAsTime(std::string_view text, bool allowNegative, int32_t minimumSeconds);

// Whether a control belongs to the reminder half of the alert editor, by its tag; none for no control.
bool IsReminderAlert(const std::optional<std::string>& tag);

} // namespace Chimora::ControlUtils
