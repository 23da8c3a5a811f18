// SPDX-License-Identifier: MIT
#include "Theme.h"

#include "Log.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QQmlEngine>

namespace Chimora {
namespace {

// The portal's bus name, object path and settings interface, plus the settings group this class
// reads; the same group name filters incoming SettingChanged signals.
constexpr auto PortalService = "org.freedesktop.portal.Desktop";
constexpr auto PortalPath = "/org/freedesktop/portal/desktop";
constexpr auto SettingsInterface = "org.freedesktop.portal.Settings";
constexpr auto AppearanceGroup = "org.freedesktop.appearance";

// Portal values arrive wrapped in one or two variants.
QVariant Unwrap(QVariant value)
{
    // Peels one QDBusVariant layer per pass until the value is plain, so a Read reply wrapped
    // twice and a signal value wrapped once both reach ApplyDesktopValue as the bare value.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

Theme& Theme::Instance()
{
    // Created once and never deleted; create hands QML this same pointer with C++ ownership, so
    // the engine never deletes it.
    static Theme* theme = new Theme();
    return *theme;
}

Theme* Theme::create(QQmlEngine*, QJSEngine*)
{
    QQmlEngine::setObjectOwnership(&Instance(), QQmlEngine::CppOwnership);
    return &Instance();
}

Theme::Theme()
{
    ReadDesktopAppearance();
}

void Theme::SetRequestedVariant(ThemeVariant variant)
{
    // Taken before the change so that switching between Default and a fixed variant that matches
    // the desktop emits only RequestedVariantChanged.
    const bool wasDark = IsDark();
    if (variant == _requested)
        return;
    _requested = variant;
    emit RequestedVariantChanged();
    if (IsDark() != wasDark)
        emit ActualVariantChanged();
}

bool Theme::IsDark() const
{
    switch (_requested) {
    case ThemeVariant::Light:
        return false;
    case ThemeVariant::Dark:
        return true;
    case ThemeVariant::Default:
        break;
    }
    return _desktopPrefersDark;
}

void Theme::SetCustomAccent(const QColor& colour)
{
    // Compares effective accents, so setting a custom colour equal to the one already shown emits
    // nothing.
    const QColor before = Accent();
    _customAccent = colour;
    if (Accent() != before)
        emit AccentChanged();
}

QColor Theme::Shade(const QColor& accent, int step)
{
    float hue = 0, saturation = 0, lightness = 0, alpha = 1;
    accent.getHslF(&hue, &saturation, &lightness, &alpha);
    // Example: lightness 0.4 at step 2 (fraction 0.5) becomes 0.4 + 0.6 × 0.5 = 0.7, and at step
    // -2 becomes 0.4 × 0.5 = 0.2; steps beyond ±3 act as ±3.
    const float fraction = 0.25f * static_cast<float>(std::clamp(step, -3, 3));
    lightness = fraction >= 0 ? lightness + (1 - lightness) * fraction : lightness * (1 + fraction);
    return QColor::fromHslF(hue, saturation, lightness, alpha).toRgb();
}

void Theme::ReadDesktopAppearance()
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Connected before the reads, so a change made while they run still arrives as a signal.
    bus.connect(PortalService, PortalPath, SettingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(OnPortalSettingChanged(QString, QString, QDBusVariant)));
    for (const auto* key : {"color-scheme", "accent-color"}) {
        auto call =
            QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface, QStringLiteral("Read"));
        call << QString::fromLatin1(AppearanceGroup) << QString::fromLatin1(key);
        // Waits up to 1000 ms per key; an error reply or timeout leaves that key's default in
        // place.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 1000);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            ApplyDesktopValue(QString::fromLatin1(key), Unwrap(reply.arguments().constFirst()));
    }
}

void Theme::OnPortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group == QLatin1String(AppearanceGroup))
        ApplyDesktopValue(key, Unwrap(value.variant()));
}

void Theme::ApplyDesktopValue(const QString& key, const QVariant& value)
{
    if (key == QLatin1String("color-scheme")) {
        // 1 prefers dark, 2 prefers light, 0 has no preference.
        const bool wasDark = IsDark();
        // Only 1 counts as dark; 0, 2, or a value that does not convert (toUInt gives 0) all read
        // as light.
        _desktopPrefersDark = value.toUInt() == 1;
        Log::Debug("Desktop colour scheme: {Scheme}", value.toUInt());
        if (IsDark() != wasDark)
            emit ActualVariantChanged();
    } else if (key == QLatin1String("accent-color") && value.canConvert<QDBusArgument>()) {
        // (ddd): red, green and blue between 0 and 1; out of range means the desktop has none.
        double r = -1, g = -1, b = -1;
        const auto argument = value.value<QDBusArgument>();
        argument.beginStructure();
        argument >> r >> g >> b;
        argument.endStructure();
        const QColor before = Accent();
        // If the structure cannot be read, r, g and b stay at -1 and count as no accent, so the
        // desktop accent falls back to DefaultAccent.
        _desktopNamesAccent = r >= 0 && r <= 1 && g >= 0 && g <= 1 && b >= 0 && b <= 1;
        _desktopAccent = _desktopNamesAccent ? QColor::fromRgbF(r, g, b) : DefaultAccent();
        if (Accent() != before)
            emit AccentChanged();
    }
}

} // namespace Chimora
