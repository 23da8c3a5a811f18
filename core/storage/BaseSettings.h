// SPDX-License-Identifier: MIT
#pragma once

#include "AddedSettings.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Chimora {

enum class ThemeVariant { Default, Light, Dark };

// The user's preferences as stored in settings.json, in the order the file lists them.
struct BaseSettings {
    bool IncludeSystemSounds = true;
    bool HideWhenMinimized = false;
    bool LaunchStartup = false;
    bool StartMinimized = false;
    bool EnableTransparency = true;
    bool PreventSleep = false;
    bool TwentyFourHourClock = false;
    std::optional<std::string> SystemTheme = std::string("System");
    std::optional<double> Width;
    std::optional<double> Height;
    int64_t BackgroundHash = 0;
    std::optional<std::string> AccentColor;
    std::optional<std::string> AccentColorOverride;
    bool UseManualBlur = true;
#define CHIMORA_ADDED_MEMBER(type, name, value) type name = value;
    CHIMORA_ADDED_SETTINGS(CHIMORA_ADDED_MEMBER)
#undef CHIMORA_ADDED_MEMBER

    ThemeVariant GetThemeVariant() const;

    // The compact one-line form of settings.json.
    std::string ToJson() const;
    // Reads the file's text; none when it holds the literal null. Throws JsonReadError when it is not
    // a settings object.
    static std::optional<BaseSettings> FromJson(std::string_view text);

    bool operator==(const BaseSettings&) const = default;
};

// Mirrors TwentyFourHourClock for every time text: set by the settings store whenever it reads the file or
// writes it.
extern std::atomic<bool> UseTwentyFourHourClock;

} // namespace Chimora
