// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QQuickWindow;

namespace Chimora {

class SettingsStore;

// What closing the main window does. Where a tray can bring the window back and the user keeps the program
// running (KeepRunningWhenClosed, on by default), the window goes to the tray as a window hidden when minimized
// does, and the alerts go on; the first time ever, the user is told that the program keeps running and how to
// end it: by a desktop notification, or, where the desktop shows none, by a line in the window before it goes.
// Otherwise closing the window ends the program.
class WindowClosing : public QObject {
    Q_OBJECT
public:
    // hide takes the window to the tray; the window's "closingNotice" property shows the line.
    WindowClosing(QQuickWindow& window, SettingsStore& settings, std::function<void()> hide, QObject* parent = nullptr);

    // How long the line stays before the window goes.
    static constexpr int NoticeMilliseconds = 6000;
    static QString NoticeSummary();
    static QString NoticeBody();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HideToTray();

    QPointer<QQuickWindow> _window;
    SettingsStore& _settings;
    std::function<void()> _hide;
    QTimer _noticeShown;
};

} // namespace Chimora
