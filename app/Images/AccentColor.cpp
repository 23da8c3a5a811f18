// SPDX-License-Identifier: MIT
#include "AccentColor.h"

#include "ImageUtils.h"
#include "Log.h"
#include "SettingsStore.h"
#include "Theme.h"
#include "WallpaperPath.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <exception>
#include <thread>

namespace Chimora::DesktopUtils {
namespace {

bool HasText(const std::optional<std::string>& text)
{
    return text && !text->empty();
}

QColor ToQColor(const Color& color)
{
    return QColor(color.R, color.G, color.B, color.A);
}

std::string Describe(const std::optional<Color>& color)
{
    return ImageUtils::ToHex(color).value_or("null");
}

} // namespace

std::optional<Color> StoredColor(const std::optional<std::string>& text, const char* settingName)
{
    if (!HasText(text))
        return std::nullopt;
    auto color = ImageUtils::FromHex(text);
    if (!color)
        Log::Warning("{Setting} is not a colour, ignored: {Text}", std::string(settingName), *text);
    return color;
}

QColor AccentFromSettings(const BaseSettings& settings)
{
    if (const auto chosen = StoredColor(settings.AccentColorOverride, "AccentColorOverride"))
        return ToQColor(*chosen);
    if (const auto wallpaper = StoredColor(settings.AccentColor, "AccentColor"))
        return ToQColor(*wallpaper);
    return QColor();
}

void ChangeAccentColor(SettingsStore& settings, const std::optional<Color>& color, bool notStored, bool overrideWins)
{
    Log::Debug("Primary Color: {Color}", Describe(color));
    BaseSettings current = settings.Read();
    // A write that would change nothing is left out, so that listeners hear only of real changes.
    if (!notStored && current.AccentColor != ImageUtils::ToHex(color))
        current = settings.Update([&](BaseSettings& s) { s.AccentColor = ImageUtils::ToHex(color); });
    if (!color)
        return;
    if (overrideWins && HasText(current.AccentColorOverride))
        return;
    if (!QCoreApplication::instance())
        return;
    Theme* theme = &Theme::Instance();
    QMetaObject::invokeMethod(
        theme, [theme, accent = ToQColor(*color)] { theme->SetCustomAccent(accent); }, Qt::QueuedConnection);
}

void SetupAccentColor(SettingsStore& settings)
{
    const BaseSettings current = settings.Read();
    if (SystemUtils::IsSupportedDesktop() && QCoreApplication::instance()) {
        // A worker thread, joined at once: the caller waits, but nothing here waits for the UI thread.
        std::thread([&settings, &current] {
            if (HasText(current.AccentColorOverride)) {
                Log::Debug("Has accent color override");
                ChangeAccentColor(settings, StoredColor(current.AccentColorOverride, "AccentColorOverride"), true,
                                  false);
            } else if (HasText(current.AccentColor)) {
                Log::Debug("Loading accent color from cache");
                ChangeAccentColor(settings, StoredColor(current.AccentColor, "AccentColor"), true, false);
            } else {
                Log::Debug("Accent color cache miss");
                std::optional<Color> color;
                try {
                    color = ImageUtils::GetPrimaryColorFromWallpaper();
                } catch (const std::exception& e) {
                    // The window is waiting; an unreadable wallpaper leaves the desktop's accent.
                    Log::Error(e, "Unable to take the accent colour from the wallpaper");
                }
                ChangeAccentColor(settings, color, false, true);
            }
        }).join();
        return;
    }
    if (HasText(current.AccentColorOverride))
        ChangeAccentColor(settings, StoredColor(current.AccentColorOverride, "AccentColorOverride"), true, false);
}

} // namespace Chimora::DesktopUtils
