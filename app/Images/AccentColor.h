// SPDX-License-Identifier: MIT
#pragma once

#include "BaseSettings.h"
#include "Color.h"

#include <QColor>

#include <optional>
#include <string>

namespace Chimora {

class SettingsStore;
class WallpaperWork;

namespace DesktopUtils {

// Applies a colour as the theme's accent. notStored false first records it as the wallpaper colour
// (AccentColor); overrideWins true leaves the accent alone while the user's own colour is set. The theme change
// is posted to the UI thread, so this may run on any thread and never waits for the UI.
void ChangeAccentColor(SettingsStore& settings, const std::optional<Color>& color, bool notStored, bool overrideWins);

// The accent at start: the user's colour, else (on a supported desktop) the stored wallpaper colour, else the
// wallpaper's own colour, found on a run of `work` that nobody waits for; its owner cancels it before the store
// goes. Never waits for the wallpaper, nor for the UI thread.
void SetupAccentColor(SettingsStore& settings, WallpaperWork& work);

// A stored colour text as a colour; a text that is not a colour counts as none, with a warning naming the
// setting it came from.
std::optional<Color> StoredColor(const std::optional<std::string>& text, const char* settingName);

// The accent the settings ask for: the user's colour, else the wallpaper colour; invalid for the desktop's own.
QColor AccentFromSettings(const BaseSettings& settings);

} // namespace DesktopUtils
} // namespace Chimora
