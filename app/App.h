// SPDX-License-Identifier: MIT
#pragma once

#include "AlertJson.h"
#include "RestoreService.h"
#include "SoundOutput.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QAction;
class QApplication;
class QMenu;
class QQmlApplicationEngine;
class QQmlComponent;
class QSystemTrayIcon;

namespace Chimora {

class HomePageViewModel;
class MainWindow;
class SettingsChanges;
class SettingsRoute;
class SettingsStore;
class TimerService;

// The application object: the theme, the tray icon with its menu, the restore watcher, and the main window,
// for the whole run.
class App : public QObject {
    Q_OBJECT
public:
    // What the program builds once and hands down; they outlive the application object. While it lives, the
    // free functions over them (FileUtils' settings operations, TimerService::Default, SoundOutput::Play)
    // reach these.
    struct Services {
        SettingsStore& Settings;
        TimerService& Timers;
        SoundOutput::Player Player;
        SoundOutput::Preparer Preparer = {};
        SoundOutput::VoicePlayer VoicePlayer = {};
        SoundOutput::Checker Checker = {};
    };

    explicit App(Services services);
    ~App() override;

    void Initialize();
    void OnFrameworkInitializationCompleted();
    void LoadSettings();
    void LoadTheme();
    // The main window's background as the transparency setting, read now, asks; on the UI thread.
    void SetupTransparency();
    // Brings the main window back; callable from any thread.
    void ShowWindow_OnClick();
    void ExitApp_OnClick();

    MainWindow* Window() const { return _mainWindow.get(); }
    // Null until the window is first needed (a start hidden in the tray makes it on the first show).
    QQmlApplicationEngine* EngineIfMade() const { return _engine.get(); }
    QSystemTrayIcon* TrayIcon() const { return _trayIcon.get(); }
    // The tray menu's "Live Alerts (N)" entry, whose submenu lists the alerts live now.
    QAction* LiveAlertsEntry() const { return _liveAlerts; }
    // The alert list, from start-up to the end of the run.
    HomePageViewModel* HomePage() const { return _homePage.get(); }
    SettingsStore& Settings() const { return _services.Settings; }
    TimerService& Timers() const { return _services.Timers; }
    // Every settings write, and every change found on disk, on the UI thread.
    SettingsChanges& SettingsChanged() const { return *_settingsChanges; }

private:
    void CreateTrayIcon();
    void ShowTrayIcon();
    void CreateAlertList();
    // The QML engine, made when the window is first needed.
    QQmlApplicationEngine& Engine();
    // Asks a question whose answer undoes something: Cancel is the default button, and onConfirm runs on the UI
    // thread only when the user picks primaryText.
    void Confirm(const QString& title, const QString& text, const QString& primaryText,
                 std::function<void()> onConfirm);
    // What the settings page needs of the window and the dialogs.
    void InstallSettingsHooks();

    Services _services;
    std::unique_ptr<SettingsChanges> _settingsChanges;
    std::unique_ptr<SettingsRoute> _settingsRoute;

    std::unique_ptr<RestoreService> _restoreService;
    std::unique_ptr<QMenu> _trayMenu;
    QAction* _liveAlerts = nullptr;
    std::unique_ptr<QSystemTrayIcon> _trayIcon;
    // Outlives the window, whose page binds to it.
    std::unique_ptr<HomePageViewModel> _homePage;
    // The window's controller outlives the QML engine, whose bindings read its view-model until the end.
    std::unique_ptr<MainWindow> _mainWindow;
    std::unique_ptr<QQmlApplicationEngine> _engine;
    // The main window's document, read ahead of the window shown at start.
    std::unique_ptr<QQmlComponent> _windowAhead;
};

// Sets up the toolkit for the application object: the windowing backend Qt picks for this desktop, the
// Fluent-style theme and the toolkit's own warnings routed to standard error, not to the program's log. The
// Inter typeface becomes the default font in App::Initialize, while the window's document is being read.
std::unique_ptr<QApplication> BuildApp(int& argc, char** argv);

} // namespace Chimora
