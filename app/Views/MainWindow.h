// SPDX-License-Identifier: MIT
#pragma once

#include "AlertJson.h"
#include "DialogService.h"
#include "MainWindowViewModel.h"
#include "WallpaperImageProvider.h"

#include <QObject>
#include <QSizeF>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QQmlApplicationEngine;
class QQuickWindow;

namespace Chimora {
class HomePageViewModel;
}

namespace Chimora {

class SettingsStore;
class WallpaperBlur;
class WallpaperWork;

// The program's only window: the navigation pane with its pages, the live-alert badge, and the rules for
// minimizing, hiding and coming back. A start hidden in the tray leaves the QML engine, the window and its pages
// unmade until the window is first shown; the badge's view-model follows the alerts all the same.
class MainWindow : public QObject {
    Q_OBJECT
public:
    // Called once, when the window is first made.
    using EngineSource = std::function<QQmlApplicationEngine&()>;

    MainWindow(EngineSource engine, SettingsStore& settings, HomePageViewModel* homePage = nullptr,
               QObject* parent = nullptr);
    ~MainWindow() override;

    // Null until the window is made, and when it cannot be made.
    QQuickWindow* Window() const { return _window; }
    // The window's QML document.
    static QUrl Source();
    // Makes the window, hidden, if it is not made yet; false when it cannot be made.
    bool CreateWindow();
    MainWindowViewModel& ViewModel() { return *_viewModel; }
    // The content dialogs over this window.
    DialogService& Dialogs() { return _dialogs; }

    void UpdateActiveAlertsBadge(AlertJson::AlertList alerts);
    void UpdateAppTitle();
    // The background as the transparency setting and the theme variant ask.
    void SetupTransparency();
    // Shows a dialog with one "Ok" button over the window; done runs when it has closed.
    void ShowMessage(const QString& title, const QString& message, std::function<void()> done);

    void OnLoaded();
    // Stops following the window, which is about to go with the QML engine.
    void Detach();
    void StartMinimized();
    // Brings the window back to the normal state, shown and in front.
    void BringBack();
    // The blurred wallpaper switched on (prepared in the background) or off (the picture goes at once).
    void SetManualBlur(bool on);

private:
    void SetupAccentColorOnce();
    void OnSizeChanged();
    void OnWindowStateChanged(Qt::WindowState state);
    void OnVisibleChanged(bool visible);
    void WriteSizeInBackground();
    bool CanLeaveTheTaskbar();
    // Called on the blur's worker thread.
    void OnWallpaperImage(std::shared_ptr<const QImage> image);

    EngineSource _engine;
    SettingsStore& _settings;
    HomePageViewModel* _homePage;
    DialogService _dialogs;
    QQuickWindow* _window = nullptr;
    // The window could not be made, or went with the engine: it is not tried again.
    bool _windowFailed = false;
    bool _accentSetUp = false;
    Qt::WindowState _lastState = Qt::WindowNoState;
    bool _noTrayReported = false;
    MainWindowViewModel* _viewModel = nullptr;

    // Size changes come many times a second while the user drags; the last one is written off the UI thread.
    std::mutex _sizeMutex;
    std::optional<QSizeF> _pendingSize;
    bool _sizeWriterBusy = false;

    std::shared_ptr<WallpaperImageProvider::Slot> _wallpaperSlot = std::make_shared<WallpaperImageProvider::Slot>();
    int _wallpaperNumber = 0;
    // Last, so their runs are cancelled before anything they reach goes.
    std::unique_ptr<WallpaperWork> _accentWork;
    std::unique_ptr<WallpaperBlur> _wallpaperBlur;
};

} // namespace Chimora
