// SPDX-License-Identifier: MIT
#include "MainWindow.h"

#include "AccentColor.h"
#include "AppName.h"
#include "CurrentDesktop.h"
#include "HomePageViewModel.h"
#include "Log.h"
#include "SettingsStore.h"
#include "SystemUtils.h"
#include "Theme.h"
#include "UiThread.h"
#include "WallpaperBlur.h"
#include "WallpaperWork.h"
#include "WindowClosing.h"
#include "WindowSize.h"
#include "WindowTransparency.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSurfaceFormat>
#include <QSystemTrayIcon>
#include <QThreadPool>
#include <QTimer>

#include <utility>

namespace Chimora {

MainWindow::MainWindow(EngineSource engine, SettingsStore& settingsStore, HomePageViewModel* homePage, QObject* parent)
    : QObject(parent), _engine(std::move(engine)), _settings(settingsStore), _homePage(homePage)
{
    const BaseSettings settings = _settings.Read();
    _viewModel = new MainWindowViewModel(settings, this);
}

void MainWindow::SetupAccentColorOnce()
{
    // After the window's background when the window is made at start; without the window when it is held back.
    if (std::exchange(_accentSetUp, true))
        return;
    _accentWork = std::make_unique<WallpaperWork>();
    DesktopUtils::SetupAccentColor(_settings, *_accentWork);
}

QUrl MainWindow::Source()
{
    return QUrl(QStringLiteral("qrc:/Chimora/Views/MainWindow.qml"));
}

bool MainWindow::CreateWindow()
{
    if (_window || _windowFailed)
        return _window != nullptr;
    // Tried once: a window that cannot be made now will not be made later either.
    _windowFailed = true;
    auto& engine = _engine();
    engine.addImageProvider(QStringLiteral("wallpaper"), new WallpaperImageProvider(_wallpaperSlot));
    engine.setInitialProperties({{QStringLiteral("viewModel"), QVariant::fromValue(_viewModel)},
                                 {QStringLiteral("homePage"), QVariant::fromValue(_homePage)},
                                 {QStringLiteral("dialogService"), QVariant::fromValue(&_dialogs)}});
    engine.load(Source());
    if (!engine.rootObjects().isEmpty())
        _window = qobject_cast<QQuickWindow*>(engine.rootObjects().constLast());
    if (!_window) {
        Log::Error("Unable to create the main window");
        return false;
    }
    _windowFailed = false;

    // Read afresh: a window made at its first show takes the size stored by then.
    const BaseSettings settings = _settings.Read();
    // A stored size may come from another screen, another scale factor or a damaged file.
    const QRect available = _window->screen() ? _window->screen()->availableGeometry() : QRect();
    _window->setMinimumSize(
        WindowSize::Initial(WindowSize::Minimum.width(), WindowSize::Minimum.height(), available.size()));
    _window->resize(WindowSize::Initial(settings.Width, settings.Height, available.size()));
    // GNOME places new windows itself.
    if (available.isValid() && SystemUtils::CurrentDesktop() != SystemUtils::Desktop::Gnome)
        _window->setPosition(available.center() - QPoint(_window->width() / 2, _window->height() / 2));

    // A program that lives in the tray keeps little while hidden: the scene graph goes with the window's
    // visibility, the pages and models stay.
    _window->setPersistentSceneGraph(false);
    _window->setPersistentGraphics(false);
    // A see-through background needs an alpha channel in the window's surface, chosen before the window is
    // made; it is there from the start, so transparency can be switched on later without a new window.
    QSurfaceFormat format = _window->format();
    format.setAlphaBufferSize(8);
    _window->setFormat(format);

    SetupTransparency();
    UpdateAppTitle();
    SetupAccentColorOnce();
    // Each variant has its own background colour.
    connect(&Theme::Instance(), &Theme::ActualVariantChanged, this, &MainWindow::SetupTransparency);
    // Made after a start hidden in the tray, it starts where that start left it: minimized and hidden.
    if (_lastState == Qt::WindowMinimized)
        _window->setWindowState(Qt::WindowMinimized);

    connect(_window, &QWindow::widthChanged, this, &MainWindow::OnSizeChanged);
    connect(_window, &QWindow::heightChanged, this, &MainWindow::OnSizeChanged);
    connect(_window, &QWindow::windowStateChanged, this, &MainWindow::OnWindowStateChanged);
    connect(_window, &QWindow::visibleChanged, this, &MainWindow::OnVisibleChanged);
    new WindowClosing(
        *_window, _settings, [this] { HideToTray(); }, this);
    connect(
        _window, &QQuickWindow::frameSwapped, this, [] { Log::Debug("Main window shown"); }, Qt::SingleShotConnection);
    // The window was sized before anything listened, and a size that does not change raises no change: the
    // first layout's size is written here, shown or not.
    OnSizeChanged();
    return true;
}

MainWindow::~MainWindow()
{
    _wallpaperBlur.reset();
    _accentWork.reset();
    // A size write still running must finish before the program's files go away.
    QThreadPool::globalInstance()->waitForDone();
}

void MainWindow::SetupTransparency()
{
    if (_window)
        DesktopUtils::SetupTransparency(*_window, _settings);
}

void MainWindow::UpdateAppTitle()
{
    if (_window)
        _window->setTitle(QString::fromStdString(AppName()));
}

void MainWindow::UpdateActiveAlertsBadge(AlertJson::AlertList alerts)
{
    _viewModel->UpdateAlerts(std::move(alerts));
}

void MainWindow::OnLoaded()
{
    Log::Debug("On Loaded");
    StartMinimized();
    // Also when the window could not be made.
    SetupAccentColorOnce();
    // The wallpaper comes last: the window is up before the blur starts. A new wallpaper's colour becomes the
    // accent unless the user chose one.
    _wallpaperBlur = std::make_unique<WallpaperBlur>(
        [this](std::shared_ptr<const QImage> image) { OnWallpaperImage(std::move(image)); },
        [this](const std::optional<Color>& colour) {
            DesktopUtils::ChangeAccentColor(_settings, colour, false, true);
        });
    if (_settings.Read().UseManualBlur)
        _wallpaperBlur->SetupWallpaperBlur();
}

void MainWindow::SetManualBlur(bool on)
{
    if (!_wallpaperBlur)
        return;
    if (on) {
        _wallpaperBlur->SetupWallpaperBlur();
        return;
    }
    // A run still going must not bring the picture back.
    _wallpaperBlur->Cancel();
    _viewModel->SetWallpaper(QUrl(), std::nullopt);
}

void MainWindow::OnWallpaperImage(std::shared_ptr<const QImage> image)
{
    if (!image)
        return;
    // The window's image is the UI thread's; a post to a window controller already gone is dropped.
    UiThread::Post(this, [this, image = std::move(image)]() mutable {
        _wallpaperSlot->Set(std::move(image));
        _viewModel->SetWallpaper(QUrl(QStringLiteral("image://wallpaper/%1").arg(++_wallpaperNumber)), std::nullopt);
    });
}

void MainWindow::StartMinimized()
{
    if (!_settings.Read().StartMinimized) {
        if (CreateWindow())
            _window->show();
        return;
    }
    if (CanLeaveTheTaskbar()) {
        // Hidden in the tray: the window is made when it is first shown, and starts out minimized and hidden.
        SetupAccentColorOnce();
        OnWindowStateChanged(Qt::WindowMinimized);
        return;
    }
    if (!CreateWindow())
        return;
    _window->setWindowState(Qt::WindowMinimized);
    _window->showMinimized();
}

bool MainWindow::CanLeaveTheTaskbar()
{
    // Without a tray a hidden window could never be brought back, nor the program ended.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        return true;
    if (!_noTrayReported) {
        _noTrayReported = true;
        Log::Warning("No system tray: the window is minimized to the taskbar instead of hidden");
    }
    return false;
}

void MainWindow::BringBack()
{
    // The window held back at a hidden start is made now, minimized, and comes back like any other.
    if (!CreateWindow())
        return;
    // A Wayland compositor never tells a client that it minimized the window, and a client cannot
    // un-minimize itself: whatever state Qt believes in, a window that is hidden and shown again is mapped
    // afresh, in front.
    if (_window->isVisible() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        _window->hide();
        _window->setWindowState(Qt::WindowNoState);
        _window->show();
        _window->requestActivate();
        return;
    }
    _window->setWindowState(Qt::WindowNoState);
}

void MainWindow::HideToTray()
{
    if (!_window)
        return;
    // Out of sight as a window hidden when minimized is, so that bringing it back works the same way.
    _lastState = Qt::WindowMinimized;
    _window->hide();
    _window->setWindowState(Qt::WindowMinimized);
}

void MainWindow::OnSizeChanged()
{
    if (!_window || !WindowSize::IsStorable(_window->size()))
        return;
    {
        std::lock_guard lock(_sizeMutex);
        _pendingSize = QSizeF(_window->width(), _window->height());
        if (_sizeWriterBusy)
            return;
        _sizeWriterBusy = true;
    }
    WriteSizeInBackground();
}

void MainWindow::WriteSizeInBackground()
{
    QThreadPool::globalInstance()->start([this] {
        for (;;) {
            QSizeF size;
            {
                std::lock_guard lock(_sizeMutex);
                if (!_pendingSize) {
                    _sizeWriterBusy = false;
                    return;
                }
                size = *_pendingSize;
                _pendingSize.reset();
            }
            _settings.Update([&](BaseSettings& settings) {
                settings.Width = size.width();
                settings.Height = size.height();
            });
        }
    });
}

void MainWindow::Detach()
{
    // Wallpaper work under way is cancelled while the program's services are all still there.
    _wallpaperBlur.reset();
    _accentWork.reset();
    if (_window)
        _window->disconnect(this);
    _window = nullptr;
    _windowFailed = true;
}

void MainWindow::OnWindowStateChanged(Qt::WindowState state)
{
    // Showing a window reports its normal state again; only a change counts.
    if (state == _lastState)
        return;
    _lastState = state;
    if (state == Qt::WindowMinimized) {
        Log::Debug("App minimized");
        // Out of the taskbar means out of sight here: the tray menu brings the window back.
        if (_window && _settings.Read().HideWhenMinimized && CanLeaveTheTaskbar())
            _window->hide();
    } else if (state == Qt::WindowNoState) {
        if (!_window->isVisible())
            _window->show();
        Log::Debug("App returned to normal");
        QTimer::singleShot(50, this, [this] {
            if (!_window)
                return;
            _window->requestActivate();
            if (!_window->isVisible())
                _window->show();
            _window->raise();
            if (auto* root = _window->contentItem())
                root->forceActiveFocus();
        });
    }
}

void MainWindow::OnVisibleChanged(bool visible)
{
    if (!visible)
        _window->releaseResources();
}

void MainWindow::ShowMessage(const QString& title, const QString& message, std::function<void()> done)
{
    // A message at a hidden start waits in the window, made for it, as it would in a window made at start.
    if (!CreateWindow()) {
        done();
        return;
    }
    _dialogs.ShowMessage(title, message, [done = std::move(done)](DialogService::Button) { done(); });
}

} // namespace Chimora
