#pragma once

#include "RestoreService.h"

#include <QObject>

#include <memory>

class QApplication;
class QQmlApplicationEngine;
class QQuickWindow;

namespace Chimora {

// The application object: owns the restore watcher and the main window for the whole run.
class App : public QObject {
    Q_OBJECT
public:
    App();
    ~App() override;

    void Initialize();
    void OnFrameworkInitializationCompleted();
    void LoadSettings();
    void LoadTheme();
    // Brings the main window back; callable from any thread.
    void ShowWindow_OnClick();
    void ExitApp_OnClick();

    QQuickWindow* MainWindow() const { return _mainWindow; }

private:
    std::unique_ptr<RestoreService> _restoreService;
    std::unique_ptr<QQmlApplicationEngine> _engine;
    QQuickWindow* _mainWindow = nullptr;
};

// Sets up the toolkit for the application object: the windowing backend Qt picks for this desktop, the Inter
// typeface as the default font, and the toolkit's own warnings routed to standard error, not the program's log.
std::unique_ptr<QApplication> BuildApp(int& argc, char** argv);

} // namespace Chimora
