// SPDX-License-Identifier: MIT
#pragma once

#include "BaseSettings.h"

#include <QColor>

#include <QDBusVariant>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <algorithm>

class QJSEngine;
class QQmlEngine;

namespace Chimora {

// The application's theme: the variant the user asked for, the variant actually shown (the "System" variant
// follows the desktop's colour scheme live, read from the settings portal), and the accent colour.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // 0 follows the desktop, 1 is light, 2 is dark.
    Q_PROPERTY(
        int RequestedVariant READ RequestedVariantValue WRITE SetRequestedVariantValue NOTIFY RequestedVariantChanged)
    Q_PROPERTY(bool IsDark READ IsDark NOTIFY ActualVariantChanged)
    Q_PROPERTY(QColor Accent READ Accent NOTIFY AccentChanged)
    // The accent's shades, for the parts drawn over dark and light backgrounds.
    Q_PROPERTY(QColor AccentLight1 READ AccentLight1 NOTIFY AccentChanged)
    Q_PROPERTY(QColor AccentLight2 READ AccentLight2 NOTIFY AccentChanged)
    Q_PROPERTY(QColor AccentLight3 READ AccentLight3 NOTIFY AccentChanged)
    Q_PROPERTY(QColor AccentDark1 READ AccentDark1 NOTIFY AccentChanged)
    Q_PROPERTY(QColor AccentDark2 READ AccentDark2 NOTIFY AccentChanged)
    Q_PROPERTY(QColor AccentDark3 READ AccentDark3 NOTIFY AccentChanged)
public:
    static Theme& Instance();
    static Theme* create(QQmlEngine*, QJSEngine*);

    ThemeVariant RequestedVariant() const { return _requested; }
    void SetRequestedVariant(ThemeVariant variant);
    int RequestedVariantValue() const { return static_cast<int>(_requested); }
    void SetRequestedVariantValue(int variant)
    {
        SetRequestedVariant(static_cast<ThemeVariant>(std::clamp(variant, 0, 2)));
    }
    bool IsDark() const;
    QColor Accent() const { return _customAccent.isValid() ? _customAccent : _desktopAccent; }
    QColor AccentLight1() const { return Shade(Accent(), 1); }
    QColor AccentLight2() const { return Shade(Accent(), 2); }
    QColor AccentLight3() const { return Shade(Accent(), 3); }
    QColor AccentDark1() const { return Shade(Accent(), -1); }
    QColor AccentDark2() const { return Shade(Accent(), -2); }
    QColor AccentDark3() const { return Shade(Accent(), -3); }
    // The accent with the same hue and saturation, a quarter of the way further towards white (positive steps)
    // or black (negative steps) per step; step 0 is the accent itself.
    static QColor Shade(const QColor& accent, int step);
    // The accent colour the desktop names; invalid where it names none.
    QColor DesktopAccent() const { return _desktopNamesAccent ? _desktopAccent : QColor(); }
    // A colour the program chose (the wallpaper's or the user's); an invalid colour goes back to the desktop's.
    void SetCustomAccent(const QColor& colour);

    // The slate blue used where the desktop names no accent colour.
    static QColor DefaultAccent() { return QColor(0x6A, 0x5A, 0xCD); }

signals:
    void RequestedVariantChanged();
    void ActualVariantChanged();
    void AccentChanged();

private slots:
    void OnPortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    Theme();
    void ReadDesktopAppearance();
    void ApplyDesktopValue(const QString& key, const QVariant& value);

    ThemeVariant _requested = ThemeVariant::Default;
    bool _desktopPrefersDark = false;
    QColor _desktopAccent = DefaultAccent();
    bool _desktopNamesAccent = false;
    QColor _customAccent;
};

} // namespace Chimora
