#include "App.h"

#include "AppName.h"
#include "FileUtils.h"
#include "Log.h"
#include "UiThread.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

namespace Chimora {
namespace {

void ToolkitMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::fprintf(stderr, "Qt: %s\n", qPrintable(message));
}

void UseInterFont()
{
    if (!QFontDatabase::families().contains(QStringLiteral("Inter"))) {
        const QDir folder(QStringLiteral("/usr/share/fonts/opentype/inter"));
        for (const auto& file : folder.entryList({QStringLiteral("Inter-*.otf")}, QDir::Files))
            QFontDatabase::addApplicationFont(folder.filePath(file));
    }
    QFont font(QStringLiteral("Inter"));
    font.setPointSizeF(10.5);
    QGuiApplication::setFont(font);
}

} // namespace

std::unique_ptr<QApplication> BuildApp(int& argc, char** argv)
{
    qInstallMessageHandler(ToolkitMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    UseInterFont();
    return application;
}

App::App() = default;

App::~App()
{
    if (_restoreService)
        _restoreService->Stop();
}

void App::Initialize()
{
    _restoreService = std::make_unique<RestoreService>();
    _restoreService->RestoreFileCreated.Subscribe([this](RestoreService&, const std::string&) { ShowWindow_OnClick(); });
    _restoreService->StartWatching();
    LoadSettings();
}

void App::LoadSettings()
{
    FileUtils::ReadSettings();
}

void App::OnFrameworkInitializationCompleted()
{
    _engine = std::make_unique<QQmlApplicationEngine>();
    _engine->rootContext()->setContextProperty(QStringLiteral("AppName"), QString::fromStdString(AppName()));
    _engine->load(QUrl(QStringLiteral("qrc:/Chimora/Views/MainWindow.qml")));
    if (!_engine->rootObjects().isEmpty())
        _mainWindow = qobject_cast<QQuickWindow*>(_engine->rootObjects().constFirst());
    if (!_mainWindow) {
        Log::Error("Unable to create the main window");
        return;
    }
    connect(_mainWindow, &QQuickWindow::frameSwapped, this,
            [] { Log::Debug("Main window shown"); }, Qt::SingleShotConnection);
    _mainWindow->show();
    LoadTheme();
}

void App::LoadTheme()
{
    const auto settings = FileUtils::ReadSettings();
    Log::Debug("Setting theme: {SystemTheme}", settings.SystemTheme);
}

void App::ShowWindow_OnClick()
{
    UiThread::Post([this] {
        QTimer::singleShot(50, this, [this] {
            Log::Debug("Show window click event");
            if (!_mainWindow)
                return;
            _mainWindow->setWindowState(Qt::WindowNoState);
            _mainWindow->show();
            _mainWindow->raise();
            _mainWindow->requestActivate();
        });
    });
}

void App::ExitApp_OnClick()
{
    if (_restoreService)
        _restoreService->Stop();
    QCoreApplication::exit(0);
}

} // namespace Chimora
