// SPDX-License-Identifier: MIT
#pragma once

#include "AlertJson.h"
#include "BaseSettings.h"
#include "ViewModelBase.h"

#include <QColor>
#include <QUrl>

#include <optional>

namespace Chimora {

// The main window's data: the live-alert badge and the wallpaper behind the pages.
class MainWindowViewModel : public ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(int AlertCount READ AlertCount NOTIFY AlertCountChanged)
    Q_PROPERTY(bool IsAlertCountVisible READ IsAlertCountVisible NOTIFY IsAlertCountVisibleChanged)
    Q_PROPERTY(QUrl Wallpaper READ Wallpaper NOTIFY WallpaperChanged)
public:
    explicit MainWindowViewModel(const BaseSettings& settings, QObject* parent = nullptr);

    const AlertJson::AlertList& Alerts() const { return _alerts; }
    int AlertCount() const { return _alertCount; }
    bool IsAlertCountVisible() const { return _isAlertCountVisible; }
    // The blurred wallpaper as an image address, or empty when there is none.
    QUrl Wallpaper() const { return _wallpaper; }
    void SetWallpaper(const QUrl& wallpaper, std::optional<QColor> colour);

    // Keeps the list the alert list handed over and recounts the alerts that are live now.
    void UpdateAlerts(AlertJson::AlertList alerts);

signals:
    void AlertCountChanged();
    void IsAlertCountVisibleChanged();
    void WallpaperChanged();
    // A new wallpaper was found, with its colour when it has one.
    void WallpaperColourFound(std::optional<QColor> colour);

private:
    AlertJson::AlertList _alerts;
    int _alertCount = 0;
    bool _isAlertCountVisible = false;
    QUrl _wallpaper;
};

} // namespace Chimora
