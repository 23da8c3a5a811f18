// SPDX-License-Identifier: MIT
#pragma once

#include "BaseSettings.h"

#include <QColor>
#include <QObject>

#include <functional>

namespace Chimora {

class SettingsChanges;

// The one way a stored setting reaches the screen: each record the store announces (written by the settings
// page, by background work, or found on disk after another program changed the file) is compared with the one
// last applied, and only what changed is put into effect, once. UI thread.
class SettingsRoute : public QObject {
    Q_OBJECT
public:
    // Where each setting takes effect; one left unset is skipped.
    struct Targets {
        std::function<void(ThemeVariant)> applyTheme;
        // The user's colour, else the wallpaper's; invalid for the desktop's own.
        std::function<void(const QColor&)> applyAccent;
        std::function<void()> applyTransparency;
        // On: prepares the blurred wallpaper in the background; off: takes the picture away.
        std::function<void(bool on)> setManualBlur;
        // The time texts on screen, after the 12/24-hour format changed.
        std::function<void()> redrawTimes;
        std::function<void(bool awake)> keepAwake;
    };

    // applied: the settings start-up has put into effect.
    SettingsRoute(SettingsChanges& changes, const BaseSettings& applied, Targets targets, QObject* parent = nullptr);

private:
    void Apply(const BaseSettings& settings);

    Targets _targets;
    BaseSettings _applied;
};

} // namespace Chimora
