// SPDX-License-Identifier: MIT
#include "WindowTransparency.h"

#include "Compositor.h"
#include "Log.h"
#include "SettingsStore.h"
#include "Theme.h"

#include <QColor>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

namespace Chimora::DesktopUtils {
namespace {

constexpr auto Delay = std::chrono::milliseconds(200);
constexpr char LightBackground[] = "#f9f9f9";
constexpr char DarkBackground[] = "#272727";

// The background the variant shown at the end of the delay asks for.
void SetBackgroundLater(QQuickWindow& window, double darkOpacity, double lightOpacity, std::string lightColor,
                        std::string darkColor)
{
    // A timer of the window's: it goes with the window, and timers of one length end in the order started.
    QTimer::singleShot(
        Delay, &window,
        [&window, darkOpacity, lightOpacity, lightColor = std::move(lightColor), darkColor = std::move(darkColor)] {
            if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                return;
            const bool dark = Theme::Instance().IsDark();
            QColor colour(QString::fromStdString(dark ? darkColor : lightColor));
            double opacity = dark ? darkOpacity : lightOpacity;
            if (opacity < 1.0 && !Compositor::IsRunning()) {
                Log::Debug("No compositing manager: the window background is drawn opaque");
                opacity = 1.0;
            }
            colour.setAlphaF(static_cast<float>(opacity));
            window.setColor(colour);
        });
}

} // namespace

void SetupTransparency(QQuickWindow& window, SettingsStore& settings)
{
    Log::Debug("Applying transparency");
    if (!settings.Read().EnableTransparency) {
        DisableTransparentBackground(window, LightBackground, DarkBackground);
        return;
    }
    // No desktop here draws a material behind a fully transparent window: the program's own colour, see-through.
    SetSemiTransparentBackground(window, 0.9, 0.85, LightBackground, DarkBackground);
    // Of the materials a window may have behind it, only the compositor's blur exists here.
    if (Compositor::IsRunning() && Compositor::OffersBlurBehind())
        Compositor::SetBlurBehind(window, true);
}

void DisableTransparentBackground(QQuickWindow& window, const std::string& lightColor, const std::string& darkColor)
{
    SetBackgroundLater(window, 1.0, 1.0, lightColor, darkColor);
}

void SetSemiTransparentBackground(QQuickWindow& window, double darkOpacity, double lightOpacity,
                                  const std::string& lightColor, const std::string& darkColor)
{
    SetBackgroundLater(window, darkOpacity, lightOpacity, lightColor, darkColor);
}

} // namespace Chimora::DesktopUtils
