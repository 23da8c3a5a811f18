// SPDX-License-Identifier: MIT
// Closing the main window, on an X display of its own with a tray host (tests/ui/tray.sh, whose private session bus
// has no notification service): the window goes to the tray and the alerts go on, the first time ever with a line
// that says so (or a desktop notification, where the session has a notification service); with the setting off,
// or without a tray (offscreen), closing closes.
#include "App.h"
#include "AppFixture.h"
#include "DesktopNotice.h"
#include "FakeClock.h"
#include "MainWindow.h"
#include "RunUntil.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "Theme.h"
#include "TimerService.h"
#include "WindowClosing.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QSystemTrayIcon>
#include <QThreadPool>

namespace fs = std::filesystem;

namespace Chimora {
namespace {

using Support::RunUntil;

class WindowClose : public Support::AppFixture {
protected:
    void Start(const std::string& settings = {})
    {
        StartApp(settings);
        ASSERT_NE(Window(), nullptr);
        ASSERT_TRUE(RunUntil([this] { return Window()->isExposed(); }));
    }
    QString Notice() const { return Window()->property("closingNotice").toString(); }
    bool Shown() const { return Window()->isVisible() && Window()->windowState() == Qt::WindowNoState; }
};

TEST_F(WindowClose, ToTheTrayTellingOnceEver)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "needs a tray host (tests/ui/tray.sh)";
    Start();

    // The first time: told, and stored as told.
    EXPECT_FALSE(Window()->close());
    EXPECT_TRUE(store.Read().KeepRunningNoticeShown);
    if (DesktopNotice::Available()) {
        EXPECT_FALSE(Window()->isVisible());
    } else {
        // A line in the window, which goes when it has been shown; closed again meanwhile, it goes at once.
        EXPECT_TRUE(Window()->isVisible());
        EXPECT_EQ(Notice(), WindowClosing::NoticeSummary() + ". " + WindowClosing::NoticeBody());
        EXPECT_TRUE(Notice().contains("\"Exit Application\" in the tray menu"));
        EXPECT_FALSE(Window()->close());
        EXPECT_FALSE(Window()->isVisible());
    }
    EXPECT_TRUE(Notice().isEmpty());

    // Back from the tray as after "Hide Minimized", and closed again without a word.
    app->ShowWindow_OnClick();
    ASSERT_TRUE(RunUntil([this] { return Shown(); }));
    EXPECT_FALSE(Window()->close());
    EXPECT_FALSE(Window()->isVisible());
    EXPECT_TRUE(Notice().isEmpty());

    // Told once ever: also after a restart.
    Start();
    EXPECT_FALSE(Window()->close());
    EXPECT_FALSE(Window()->isVisible());
    EXPECT_TRUE(Notice().isEmpty());
    EXPECT_EQ(log.Count("DBG Main window closed to the tray"), 3u);
}

TEST_F(WindowClose, ClosesWithTheSettingOffOrWithoutATray)
{
    Start(QSystemTrayIcon::isSystemTrayAvailable() ? R"({"KeepRunningWhenClosed":false})" : "");
    const std::string before = Support::ReadFile(store.Path());
    EXPECT_TRUE(Window()->close());
    EXPECT_FALSE(Window()->isVisible());
    EXPECT_TRUE(Notice().isEmpty());
    EXPECT_EQ(log.Count("DBG Main window closed to the tray"), 0u);
    EXPECT_EQ(Support::ReadFile(store.Path()), before);
}

} // namespace
} // namespace Chimora
