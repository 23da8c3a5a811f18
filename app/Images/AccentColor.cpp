// SPDX-License-Identifier: MIT
#include "AccentColor.h"

#include "ImageUtils.h"
#include "Log.h"
#include "SettingsStore.h"
#include "Theme.h"
#include "WallpaperPath.h"
#include "WallpaperUnreadable.h"
#include "WallpaperWork.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <exception>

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

void SetupAccentColor(SettingsStore& settings, WallpaperWork& work)
{
    const BaseSettings current = settings.Read();
    if (SystemUtils::IsSupportedDesktop() && QCoreApplication::instance()) {
        // The stored colours are applied at once; only the wallpaper is read off the caller's thread, and the
        // caller never waits for it: a large picture takes seconds, a wallpaper on a hung mount for ever.
        if (HasText(current.AccentColorOverride)) {
            Log::Debug("Has accent color override");
            ChangeAccentColor(settings, StoredColor(current.AccentColorOverride, "AccentColorOverride"), true, false);
        } else if (HasText(current.AccentColor)) {
            Log::Debug("Loading accent color from cache");
            ChangeAccentColor(settings, StoredColor(current.AccentColor, "AccentColor"), true, false);
        } else {
            Log::Debug("Accent color cache miss");
            work.Start([&settings](const CancelGuard& guard) {
                std::optional<Color> color;
                try {
                    color = ImageUtils::GetPrimaryColorFromWallpaper();
                } catch (const ImageUtils::WallpaperUnreadable& e) {
                    e.Report();
                } catch (const std::exception& e) {
                    // An unreadable wallpaper leaves the desktop's accent.
                    Log::Error(e, "Unable to take the accent colour from the wallpaper");
                }
                // The store outlives the owner of the work, which cancels it before it goes.
                guard.Run([&] { ChangeAccentColor(settings, color, false, true); });
            });
        }
        return;
    }
    if (HasText(current.AccentColorOverride))
        ChangeAccentColor(settings, StoredColor(current.AccentColorOverride, "AccentColorOverride"), true, false);
}

} // namespace Chimora::DesktopUtils
