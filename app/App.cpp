// SPDX-License-Identifier: MIT
#include "App.h"

#include "AccentColor.h"
#include "AppIconEngine.h"

#include "AlertFormModel.h"
#include "DesktopUtils.h"
#include "FileUtils.h"
#include "HomePageViewModel.h"
#include "Log.h"
#include "MainWindow.h"
#include "SettingsChanges.h"
#include "SettingsRoute.h"
#include "SettingsStore.h"
#include "SettingsViewModel.h"
#include "SleepUtils.h"
#include "SymbolIconProvider.h"
#include "Theme.h"
#include "TimerService.h"
#include "TrayMenu.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QMenu>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>
#include <thread>

#include <fontconfig/fontconfig.h>

void qml_register_types_Chimora();

namespace Chimora {
namespace {

void ToolkitMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::fprintf(stderr, "Qt: %s\n", qPrintable(message));
}

// Fontconfig reads its configuration and its font cache once per process, most of the toolkit's font work at
// start; a thread of its own reads them while the toolkit comes up, and the first use of a font waits for it.
class FontConfigAhead {
public:
    ~FontConfigAhead() { Wait(); }
    void Start()
    {
        if (!_thread.joinable())
            _thread = std::thread([] { FcInit(); });
    }
    void Wait()
    {
        if (_thread.joinable())
            _thread.join();
    }

private:
    std::thread _thread;
};

FontConfigAhead& FontsAhead()
{
    static FontConfigAhead ahead;
    return ahead;
}

void UseInterFont()
{
    FontsAhead().Wait();
    if (!QFontDatabase::families().contains(QStringLiteral("Inter"))) {
        const QDir folder(QStringLiteral("/usr/share/fonts/opentype/inter"));
        for (const auto& file : folder.entryList({QStringLiteral("Inter-*.otf")}, QDir::Files))
            QFontDatabase::addApplicationFont(folder.filePath(file));
    }
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(14);
    QGuiApplication::setFont(font);
}

} // namespace

std::unique_ptr<QApplication> BuildApp(int& argc, char** argv)
{
    qInstallMessageHandler(ToolkitMessage);
    FontsAhead().Start();
    // Without a GPU, OpenGL is emulated on the processor at several times the memory of Qt Quick's own
    // software renderer, which draws this interface just as well. The user's own choice stands.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") &&
        QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickStyle::setStyle(QStringLiteral("Universal"));
    auto application = std::make_unique<QApplication>(argc, argv);
    application->setApplicationName(QStringLiteral("chimora"));
    application->setDesktopFileName(QStringLiteral("com.brenwick.chimora"));
    qml_register_types_Chimora();
    return application;
}

App::App(Services services) : _services(std::move(services))
{
    FileUtils::UseSettingsStore(&_services.Settings);
    TimerService::Install(&_services.Timers);
    SoundOutput::SetPlayer(_services.Player);
    SoundOutput::SetPreparer(_services.Preparer);
    SoundOutput::SetVoicePlayer(_services.VoicePlayer);
    SoundOutput::SetChecker(_services.Checker);
    _settingsChanges = std::make_unique<SettingsChanges>(_services.Settings);
    SettingsRoute::Targets targets;
    targets.applyTheme = [](ThemeVariant variant) { Theme::Instance().SetRequestedVariant(variant); };
    targets.applyAccent = [](const QColor& accent) { Theme::Instance().SetCustomAccent(accent); };
    targets.applyTransparency = [this] { SetupTransparency(); };
    targets.setManualBlur = [this](bool on) {
        if (_mainWindow)
            _mainWindow->SetManualBlur(on);
    };
    targets.redrawTimes = [this] {
        if (_homePage)
            _homePage->Alerts()->RedrawAll();
    };
    targets.keepAwake = [](bool awake) { awake ? SleepUtils::PreventSleep() : SleepUtils::AllowSleep(); };
    // Start-up puts these settings into effect; from then on the route applies each change.
    _settingsRoute = std::make_unique<SettingsRoute>(*_settingsChanges, _services.Settings.Read(), std::move(targets));
}

App::~App()
{
    // The watcher's thread calls into this object; it ends before anything it could reach goes away.
    if (_restoreService)
        _restoreService->Stop();
    DesktopUtils::SetMessagePresenter(nullptr);
    SettingsViewModel::InstallHooks({});
    if (_mainWindow)
        _mainWindow->Detach();
    _settingsRoute.reset();
    _settingsChanges.reset();
    SoundOutput::SetVoicePlayer(nullptr);
    SoundOutput::SetChecker(nullptr);
    SoundOutput::SetPreparer(nullptr);
    SoundOutput::SetPlayer(nullptr);
    TimerService::Install(nullptr);
    FileUtils::UseSettingsStore(nullptr);
}

void App::Initialize()
{
    // A window shown at start is read on the QML loader's thread while this one sets up the fonts, the tray and
    // the alerts; the window is made from what was read.
    if (!_services.Settings.Read().StartMinimized)
        _windowAhead = std::make_unique<QQmlComponent>(&Engine(), MainWindow::Source(), QQmlComponent::Asynchronous);
    UseInterFont();
    CreateTrayIcon();
    _restoreService = std::make_unique<RestoreService>();
    _restoreService->RestoreFileCreated.Subscribe(
        [this](RestoreService&, const std::string&) { ShowWindow_OnClick(); });
    _restoreService->StartWatching();
    LoadSettings();
}

void App::CreateTrayIcon()
{
    _trayMenu = std::make_unique<QMenu>();
    _trayMenu->addAction(QStringLiteral("Show App"), this, [this] { ShowWindow_OnClick(); });
    // Filled with the alerts live now as soon as the alert list has loaded.
    _liveAlerts = ControlUtils::AddLiveAlertsEntry(_trayMenu.get());
    _trayMenu->addAction(QStringLiteral("Exit Application"), this, [this] { ExitApp_OnClick(); });

    // The drawing made for each size, so the tray picks the small one made for it rather than a scaled large one.
    const QIcon icon = AppIconEngine::Icon();
    QGuiApplication::setWindowIcon(icon);
    _trayIcon = std::make_unique<QSystemTrayIcon>(icon);
    _trayIcon->setToolTip(QStringLiteral("Chimora"));
    _trayIcon->setContextMenu(_trayMenu.get());
    const auto styleMenu = [this] {
        ControlUtils::StyleTrayMenu(_trayMenu.get(), Theme::Instance().IsDark(), Theme::Instance().Accent());
    };
    styleMenu();
    connect(&Theme::Instance(), &Theme::ActualVariantChanged, _trayMenu.get(), styleMenu);
    connect(&Theme::Instance(), &Theme::AccentChanged, _trayMenu.get(), styleMenu);
    // A left click brings the window, as most trays lead users to expect; the menu stays on the right button.
    connect(_trayIcon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            ShowWindow_OnClick();
    });
}

void App::ShowTrayIcon()
{
    // A window shown at start is what the user waits for: the icon joins the tray once the window has drawn
    // (or a moment later, should it not draw); without a window it comes at once.
    QQuickWindow* window = _mainWindow ? _mainWindow->Window() : nullptr;
    if (!window || !window->isVisible()) {
        _trayIcon->show();
        return;
    }
    const auto show = [this] { _trayIcon->show(); };
    connect(window, &QQuickWindow::frameSwapped, _trayIcon.get(), show, Qt::SingleShotConnection);
    QTimer::singleShot(1000, _trayIcon.get(), show);
}

void App::CreateAlertList()
{
    _homePage = std::make_unique<HomePageViewModel>(_services.Timers);
    HomePageViewModel::Hooks hooks;
    // The badge's count is kept while the window is not made yet, and shown when it is.
    hooks.updateBadge = [this](const HomePageViewModel::AlertList& alerts) {
        if (_mainWindow)
            _mainWindow->UpdateActiveAlertsBadge(alerts);
    };
    hooks.updateTray = [this](const HomePageViewModel::AlertList& alerts) {
        ControlUtils::UpdateIconTrayMenu(*this, alerts);
    };
    hooks.confirmDelete = [this](std::function<void()> onDelete) {
        Confirm(QStringLiteral("Delete Alert"), QStringLiteral("Are you sure you want to delete this alert?"),
                QStringLiteral("Delete"), std::move(onDelete));
    };
    hooks.showAlertForm = [this](HomePageViewModel::AlertFormDialog dialog) {
        if (!_mainWindow)
            return;
        // The form stays the command's until the dialog has closed and its content is gone.
        QQmlEngine::setObjectOwnership(dialog.Form.get(), QQmlEngine::CppOwnership);
        ContentDialogOptions options;
        options.Title = dialog.Title;
        options.ContentSource = QUrl(QStringLiteral("qrc:/Chimora/Controls/AlertForm.qml"));
        options.DataContext = dialog.Form.get();
        options.PrimaryButtonText = dialog.PrimaryButtonText;
        options.CloseButtonText = QStringLiteral("Cancel");
        options.DefaultButton = DialogService::Primary;
        options.FullSizeDesired = true;
        _mainWindow->Dialogs().Show(
            std::move(options), this,
            [form = std::move(dialog.Form), onSave = std::move(dialog.OnSave)](DialogService::Button result) {
                if (result == DialogService::Primary)
                    onSave();
            });
    };
    _homePage->SetHooks(std::move(hooks));
}

void App::Confirm(const QString& title, const QString& text, const QString& primaryText,
                  std::function<void()> onConfirm)
{
    if (!_mainWindow)
        return;
    ContentDialogOptions options;
    options.Title = title;
    options.Text = text;
    options.PrimaryButtonText = primaryText;
    options.CloseButtonText = QStringLiteral("Cancel");
    // Enter keeps things as they are: deleting or resetting takes a deliberate choice.
    options.DefaultButton = DialogService::Close;
    _mainWindow->Dialogs().Show(std::move(options), this,
                                [onConfirm = std::move(onConfirm)](DialogService::Button result) {
                                    if (result == DialogService::Primary)
                                        onConfirm();
                                });
}

void App::LoadSettings()
{
    if (_services.Settings.Read().PreventSleep)
        SleepUtils::PreventSleep();
}

void App::OnFrameworkInitializationCompleted()
{
    CreateAlertList();
    _mainWindow = std::make_unique<MainWindow>([this]() -> QQmlApplicationEngine& { return Engine(); },
                                               _services.Settings, _homePage.get());
    DesktopUtils::SetMessagePresenter(
        [this](const std::string& title, const std::string& message, std::function<void()> done) {
            _mainWindow->ShowMessage(QString::fromStdString(title), QString::fromStdString(message), std::move(done));
        });
    // The alerts load, arm and tick from start-up, also when the window starts hidden (and is made only when
    // first shown) or cannot be made; a database that cannot be loaded is reported in the window.
    _homePage->Start();
    InstallSettingsHooks();
    LoadTheme();
    _mainWindow->OnLoaded();
    _windowAhead.reset();
    ShowTrayIcon();
}

void App::InstallSettingsHooks()
{
    SettingsViewModel::Hooks hooks;
    hooks.changes = _settingsChanges.get();
    hooks.platformAccentColor = []() -> std::optional<Color> {
        const QColor accent = Theme::Instance().DesktopAccent();
        if (!accent.isValid())
            return std::nullopt;
        return Color{255, static_cast<uint8_t>(accent.red()), static_cast<uint8_t>(accent.green()),
                     static_cast<uint8_t>(accent.blue())};
    };
    hooks.confirmResetAccent = [this](std::function<void()> onReset) {
        Confirm(QStringLiteral("Reset Accent Color"),
                QStringLiteral("Are you sure you want to reset the accent color?"), QStringLiteral("Reset"),
                std::move(onReset));
    };
    SettingsViewModel::InstallHooks(std::move(hooks));
}

QQmlApplicationEngine& App::Engine()
{
    if (!_engine) {
        _engine = std::make_unique<QQmlApplicationEngine>();
        _engine->addImportPath(QStringLiteral("qrc:/"));
        _engine->addImageProvider(QStringLiteral("symbol"), new SymbolIconProvider);
    }
    return *_engine;
}

void App::LoadTheme()
{
    const auto settings = _services.Settings.Read();
    Log::Debug("Setting theme: {SystemTheme}", settings.SystemTheme);
    Theme::Instance().SetRequestedVariant(settings.GetThemeVariant());
}

void App::SetupTransparency()
{
    if (_mainWindow)
        _mainWindow->SetupTransparency();
}

void App::ShowWindow_OnClick()
{
    // Called from the restore watcher's thread too, so the window is looked at only on the UI thread; the
    // call is queued on this object and dropped if the object goes first. The short pause lets a tray menu
    // close before the window comes forward.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!_mainWindow)
                return;
            QTimer::singleShot(50, this, [this] {
                if (!_mainWindow)
                    return;
                Log::Debug("Show window click event");
                _mainWindow->BringBack();
            });
        },
        Qt::QueuedConnection);
}

void App::ExitApp_OnClick()
{
    if (_restoreService)
        _restoreService->Stop();
    QCoreApplication::exit(0);
}

} // namespace Chimora
