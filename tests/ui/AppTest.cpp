// The application object with its real window offscreen: the size it opens at and writes, bringing the
// window back from any thread, and minimizing where no tray can bring it back.
#include "App.h"
#include "FileUtils.h"
#include "MainWindow.h"
#include "TestSupport.h"
#include "WindowSize.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QQuickWindow>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QThread>
#include <QThreadPool>

#include <ostream>
#include <thread>

namespace fs = std::filesystem;

namespace Chimora {
namespace {

// Runs the event loop until condition holds; the limit only ends a test that would otherwise hang.
bool RunUntil(const std::function<bool()>& condition)
{
    QElapsedTimer limit;
    limit.start();
    while (!condition()) {
        if (limit.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Lets queued and short-timer work run for a while, for checks that something did not happen.
void Settle()
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class AppTest : public testing::Test {
protected:
    ~AppTest() override
    {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void Start(const std::string& settings = {})
    {
        if (!settings.empty())
            Support::WriteFile(fs::path(FileUtils::GetSettingsFile()), settings);
        app = std::make_unique<App>();
        app->Initialize();
        app->OnFrameworkInitializationCompleted();
        ASSERT_NE(Window(), nullptr);
    }
    QQuickWindow* Window() const { return app->Window() ? app->Window()->Window() : nullptr; }
    BaseSettings Stored() const
    {
        QThreadPool::globalInstance()->waitForDone();
        return FileUtils::ReadSettings();
    }
    // 900 by 600, or less where the (offscreen) screen is smaller.
    QSize DefaultOnThisScreen() const
    {
        return WindowSize::Default.boundedTo(Window()->screen()->availableGeometry().size());
    }
    bool IsNormalAndShown() const
    {
        return Window()->windowState() == Qt::WindowNoState && Window()->isVisible();
    }

    Support::TempHome home;
    Support::CapturedLog log;
    std::unique_ptr<App> app;
};

TEST_F(AppTest, FirstLayoutWritesTheWindowSizeMinimizedOrNot)
{
    for (const char* settings : {"", R"({"StartMinimized":true})"}) {
        SCOPED_TRACE(settings);
        fs::remove(FileUtils::GetSettingsFile());
        Start(settings);
        const BaseSettings stored = Stored();
        EXPECT_TRUE(fs::exists(FileUtils::GetSettingsFile()));
        EXPECT_EQ(stored.Width, DefaultOnThisScreen().width());
        EXPECT_EQ(stored.Height, DefaultOnThisScreen().height());
        EXPECT_EQ(stored.StartMinimized, *settings != '\0');
        app.reset();
    }
}

TEST_F(AppTest, UnusableStoredSizeOpensAtTheDefaultAndIsNeverStoredSmall)
{
    Start(R"({"Width":1e300,"Height":-100})");
    // Where it is placed is the platform's business offscreen (it puts every window at its top-left corner).
    EXPECT_EQ(Window()->size(), DefaultOnThisScreen());
    EXPECT_EQ(Stored().Width, DefaultOnThisScreen().width());

    // A transient layout below the minimum is not kept.
    Window()->setMinimumSize(QSize(1, 1));
    Window()->resize(1, 1);
    EXPECT_EQ(Stored().Width, DefaultOnThisScreen().width());
    EXPECT_EQ(Stored().Height, DefaultOnThisScreen().height());
}

TEST_F(AppTest, ShowFromAnotherThreadIsDroppedWhenTheAppGoesFirst)
{
    Start();
    Window()->setWindowState(Qt::WindowMinimized);
    std::thread watcher([this] { app->ShowWindow_OnClick(); });
    watcher.join();
    app.reset();
    Settle(); // the queued call must not reach the destroyed object
}

TEST_F(AppTest, ShowFromAnotherThreadWhileTheWindowIsBeingMade)
{
    app = std::make_unique<App>();
    app->Initialize();
    std::thread watcher([this] { app->ShowWindow_OnClick(); });
    app->OnFrameworkInitializationCompleted();
    watcher.join();
    ASSERT_NE(Window(), nullptr);
    Window()->setWindowState(Qt::WindowMinimized);
    app->ShowWindow_OnClick();
    EXPECT_TRUE(RunUntil([this] { return IsNormalAndShown(); }));
}

struct ComeBackCase {
    const char* name;
    const char* settings;
    std::function<void(App&)> ask;
};

void PrintTo(const ComeBackCase& c, std::ostream* out)
{
    *out << c.name;
}

class AppComeBack : public AppTest, public testing::WithParamInterface<ComeBackCase> {};

TEST_P(AppComeBack, MinimizedWindowComesBackNormalAndShown)
{
    Start(GetParam().settings);
    Window()->setWindowState(Qt::WindowMinimized);
    ASSERT_FALSE(IsNormalAndShown());

    GetParam().ask(*app);

    EXPECT_TRUE(RunUntil([this] { return IsNormalAndShown(); }));
    EXPECT_EQ(log.Count("DBG Show window click event"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, AppComeBack,
    testing::Values(
        ComeBackCase{"SecondStart", R"({"HideWhenMinimized":true})", [](App&) { FileUtils::CreateRestoreTempFile(); }},
        ComeBackCase{"TrayLeftClick", "", [](App& app) { emit app.TrayIcon()->activated(QSystemTrayIcon::Trigger); }},
        ComeBackCase{"ShowAppEntry", "", [](App& app) { app.TrayIcon()->contextMenu()->actions()[0]->trigger(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, TrayMenuClickOfTheIconLeavesTheWindowAlone)
{
    Start();
    Window()->setWindowState(Qt::WindowMinimized);
    emit app->TrayIcon()->activated(QSystemTrayIcon::Context);
    Settle();
    EXPECT_EQ(Window()->windowState(), Qt::WindowMinimized);
}

TEST_F(AppTest, WithoutATrayMinimizingKeepsTheWindowInTheTaskbar)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()); // offscreen has no tray
    Start(R"({"StartMinimized":true,"HideWhenMinimized":true})");
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Window()->windowState(), Qt::WindowMinimized);

    Window()->setWindowState(Qt::WindowNoState);
    Window()->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(log.CountContaining("WRN No system tray"), 1u);
}

// Under a Wayland compositor (tests/ui/wayland.sh runs this under a headless one): the compositor never tells
// Qt that it minimized the window, so the window state alone cannot bring it back.
TEST_F(AppTest, WaylandShowAppBringsBackAWindowTheCompositorMinimized)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        GTEST_SKIP() << "needs a Wayland compositor";
    Start();
    ASSERT_TRUE(RunUntil([this] { return Window()->isExposed(); }));
    Window()->setWindowState(Qt::WindowMinimized);
    int hidden = 0;
    QObject::connect(Window(), &QWindow::visibleChanged, [&hidden](bool visible) { hidden += visible ? 0 : 1; });

    app->ShowWindow_OnClick();

    // Mapped afresh: hidden once, then shown, normal and drawn.
    EXPECT_TRUE(RunUntil([&] { return hidden == 1 && IsNormalAndShown() && Window()->isExposed(); }));
}

} // namespace
} // namespace Chimora
