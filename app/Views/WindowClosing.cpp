// SPDX-License-Identifier: MIT
#include "WindowClosing.h"

#include "DesktopNotice.h"
#include "Log.h"
#include "SettingsStore.h"

#include <QCloseEvent>
#include <QQuickWindow>
#include <QSystemTrayIcon>

namespace Chimora {

WindowClosing::WindowClosing(QQuickWindow& window, SettingsStore& settings, std::function<void()> hide, QObject* parent)
    : QObject(parent), _window(&window), _settings(settings), _hide(std::move(hide))
{
    // Single shot: the in-window line stays for NoticeMilliseconds, 6 s, then the window goes to
    // the tray.
    _noticeShown.setSingleShot(true);
    _noticeShown.setInterval(NoticeMilliseconds);
    connect(&_noticeShown, &QTimer::timeout, this, &WindowClosing::HideToTray);
    // The filter sees the window's Close events before the window handles them.
    window.installEventFilter(this);
}

QString WindowClosing::NoticeSummary()
{
    return QStringLiteral("Chimora keeps running");
}

QString WindowClosing::NoticeBody()
{
    return QStringLiteral("Your alerts go on sounding while the window is closed. \"Exit Application\" in the tray "
                          "menu ends Chimora.");
}

bool WindowClosing::eventFilter(QObject* watched, QEvent* event)
{
    // Other events, and events on other objects, take the default way.
    if (event->type() != QEvent::Close || watched != _window)
        return QObject::eventFilter(watched, event);
    // Without a tray nothing could bring the window back, nor end the program: closing ends it.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    // Read on each close, so a changed setting holds from the next close on.
    const BaseSettings settings = _settings.Read();
    if (!settings.KeepRunningWhenClosed)
        return false;
    // Ignoring the event keeps the window open; returning true stops its further handling.
    event->ignore();
    // Closed again while the line shows: the user has read enough.
    if (_noticeShown.isActive()) {
        _noticeShown.stop();
        HideToTray();
        return true;
    }
    if (settings.KeepRunningNoticeShown) {
        HideToTray();
        return true;
    }
    // Told once, ever.
    _settings.Update([](BaseSettings& s) { s.KeepRunningNoticeShown = true; });
    if (!DesktopNotice::Show(NoticeSummary(), NoticeBody())) {
        Log::Debug("No notification service: the window tells that Chimora keeps running");
        // The line reads the summary, ". ", then the body; the window stays until the timer ends
        // or a second close.
        _window->setProperty("closingNotice", NoticeSummary() + QStringLiteral(". ") + NoticeBody());
        _noticeShown.start();
        return true;
    }
    HideToTray();
    return true;
}

void WindowClosing::HideToTray()
{
    // Nothing happens once the window has gone.
    if (!_window)
        return;
    Log::Debug("Main window closed to the tray");
    // Cleared so that a window shown again does not still carry the line.
    _window->setProperty("closingNotice", QString());
    _hide();
}

} // namespace Chimora
