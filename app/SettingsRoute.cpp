// SPDX-License-Identifier: MIT
#include "SettingsRoute.h"

#include "AccentColor.h"
#include "SettingsChanges.h"

#include <utility>

namespace Chimora {
namespace {

template <class Target, class... Args> void Run(const Target& target, Args&&... args)
{
    // A target left unset in Targets is skipped.
    if (target)
        target(std::forward<Args>(args)...);
}

} // namespace

SettingsRoute::SettingsRoute(SettingsChanges& changes, const BaseSettings& applied, Targets targets, QObject* parent)
    : QObject(parent), _targets(std::move(targets)), _applied(applied)
{
    // Apply runs for each Changed signal that changes sends.
    connect(&changes, &SettingsChanges::Changed, this, &SettingsRoute::Apply);
}

void SettingsRoute::Apply(const BaseSettings& settings)
{
    // _applied takes the new record at once, so each change is put into effect only once: a later
    // record with the same value compares equal and triggers nothing.
    const BaseSettings before = std::exchange(_applied, settings);
    if (settings.GetThemeVariant() != before.GetThemeVariant())
        Run(_targets.applyTheme, settings.GetThemeVariant());
    // Other writes (the window's size, the wallpaper's hash) leave the accent as it is.
    if (settings.AccentColorOverride != before.AccentColorOverride || settings.AccentColor != before.AccentColor)
        Run(_targets.applyAccent, DesktopUtils::AccentFromSettings(settings));
    // Each setting is checked on its own, so a record that changes only the window's size reaches
    // no target.
    if (settings.EnableTransparency != before.EnableTransparency)
        Run(_targets.applyTransparency);
    if (settings.UseManualBlur != before.UseManualBlur)
        Run(_targets.setManualBlur, settings.UseManualBlur);
    if (settings.TwentyFourHourClock != before.TwentyFourHourClock)
        Run(_targets.redrawTimes);
    // keepAwake gets the new value, while redrawTimes and applyTransparency take none and read the
    // current state themselves.
    if (settings.PreventSleep != before.PreventSleep)
        Run(_targets.keepAwake, settings.PreventSleep);
}

} // namespace Chimora
