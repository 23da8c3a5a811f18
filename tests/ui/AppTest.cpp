// SPDX-License-Identifier: MIT
// The application object with its real window offscreen, built as the program builds it but with a fake
// clock, its own timer service, a player that only records and a settings store in a temporary home: the
// size it opens at and writes, the settings it follows, bringing the window back from any thread, and
// minimizing where no tray can bring it back.
#include "App.h"
#include "CachedWallpaper.h"
#include "FakeClock.h"
#include "FileUtils.h"
#include "ImagesTestSupport.h"
#include "MainWindow.h"
#include "RunUntil.h"
#include "SettingsStore.h"
#include "SoundOutput.h"
#include "TestSupport.h"
#include "Theme.h"
#include "TimerService.h"
#include "WindowSize.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <mutex>
#include <ostream>
#include <thread>

namespace fs = std::filesystem;

namespace Chimora {
namespace {

using Support::RunUntil;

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
        // The theme and the flag are the process's; the next test starts from the program's start values.
        Theme::Instance().SetRequestedVariant(ThemeVariant::Default);
        UseTwentyFourHourClock = false;
    }

    void Make()
    {
        app = std::make_unique<App>(App::Services{store, timers, [this](const std::string& path, int32_t volume) {
                                                      std::lock_guard lock(playedMutex);
                                                      played.emplace_back(path, volume);
                                                      return true;
                                                  }});
    }
    void Start(const std::string& settings = {})
    {
        if (!settings.empty())
            Support::WriteFile(fs::path(store.Path()), settings);
        Make();
        app->Initialize();
        app->OnFrameworkInitializationCompleted();
        ASSERT_NE(Window(), nullptr);
    }
    QQuickWindow* Window() const { return app->Window() ? app->Window()->Window() : nullptr; }
    BaseSettings Stored() const
    {
        QThreadPool::globalInstance()->waitForDone();
        return store.Read();
    }
    // 900 by 600, or less where the (offscreen) screen is smaller.
    QSize DefaultOnThisScreen() const
    {
        return WindowSize::Default.boundedTo(Window()->screen()->availableGeometry().size());
    }
    bool IsNormalAndShown() const { return Window()->windowState() == Qt::WindowNoState && Window()->isVisible(); }

    Support::TempHome home;
    Support::CapturedLog log;
    Support::FakeClock clock{Support::At(2025, 6, 3, 12)};
    SettingsStore store;
    TimerService timers{1};
    std::mutex playedMutex;
    std::vector<std::pair<std::string, int32_t>> played;
    std::unique_ptr<App> app;
};

TEST_F(AppTest, FirstLayoutWritesTheWindowSizeMinimizedOrNot)
{
    for (const char* settings : {"", R"({"StartMinimized":true})"}) {
        SCOPED_TRACE(settings);
        fs::remove(store.Path());
        Start(settings);
        const BaseSettings stored = Stored();
        EXPECT_TRUE(fs::exists(store.Path()));
        EXPECT_EQ(stored.Width, DefaultOnThisScreen().width());
        EXPECT_EQ(stored.Height, DefaultOnThisScreen().height());
        EXPECT_EQ(stored.StartMinimized, *settings != '\0');
        app.reset();
    }
}

// Start-up reads the settings, applies them, and writes only the size of the first layout.
TEST_F(AppTest, StartFollowsTheSettingsAndWritesOnlyTheFirstLayoutsSize)
{
    const std::string file = R"({"TwentyFourHourClock":true,"SystemTheme":"Dark","EnableTransparency":false,)"
                             R"("AccentColor":"#102030","BackgroundHash":77})";
    std::mutex mutex;
    std::vector<BaseSettings> written;
    const auto subscription = store.Subscribe([&](const BaseSettings& settings) {
        std::lock_guard lock(mutex);
        written.push_back(settings);
    });
    Support::WriteFile(fs::path(store.Path()), file);
    const BaseSettings before = store.Read();

    Start();
    EXPECT_TRUE(UseTwentyFourHourClock);
    EXPECT_EQ(Theme::Instance().RequestedVariant(), ThemeVariant::Dark);
    BaseSettings expected = before;
    expected.Width = DefaultOnThisScreen().width();
    expected.Height = DefaultOnThisScreen().height();
    EXPECT_EQ(Stored(), expected);
    // Sizes that come quickly one after another may be written once or more, but nothing else is.
    std::lock_guard lock(mutex);
    EXPECT_FALSE(written.empty());
    for (const auto& settings : written)
        EXPECT_EQ(settings, expected);
}

// A change written through the store, on the UI thread or another, reaches the time texts at once and the
// theme on the UI thread.
TEST_F(AppTest, SettingsWrittenAnywhereReachTheThemeAndTheClockFlag)
{
    Start();
    struct Case {
        const char* name;
        bool uiThread;
        const char* theme;
        ThemeVariant variant;
        bool twentyFourHour;
    };
    const Case cases[] = {
        {"ui_thread_dark_24h", true, "Dark", ThemeVariant::Dark, true},
        {"worker_light_12h", false, "Light", ThemeVariant::Light, false},
        {"worker_system_24h", false, "System", ThemeVariant::Default, true},
        {"ui_thread_light_12h", true, "Light", ThemeVariant::Light, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto change = [&] {
            app->Settings().Update([&](BaseSettings& settings) {
                settings.SystemTheme = c.theme;
                settings.TwentyFourHourClock = c.twentyFourHour;
            });
        };
        if (c.uiThread)
            change();
        else
            std::thread(change).join();
        EXPECT_EQ(UseTwentyFourHourClock, c.twentyFourHour);
        EXPECT_TRUE(RunUntil([&] { return Theme::Instance().RequestedVariant() == c.variant; }));
    }
}

// The accent follows writes of the user's colour and of the wallpaper colour from any thread; the user's colour
// wins, and with neither the desktop's accent comes back.
TEST_F(AppTest, AccentFollowsColourWritesFromAnyThread)
{
    Start();
    struct Case {
        const char* name;
        bool uiThread;
        std::optional<std::string> override;
        std::optional<std::string> wallpaper;
        QColor shown;
    };
    const Case cases[] = {
        {"worker_wallpaper", false, std::nullopt, "#00FF00", Qt::green},
        {"ui_thread_override", true, "#FF0000", "#00FF00", Qt::red},
        {"worker_new_wallpaper_under_override", false, "#FF0000", "#0000FF", Qt::red},
        {"ui_thread_reset", true, std::nullopt, "#0000FF", Qt::blue},
        {"worker_unreadable_override", false, "nonsense", std::nullopt, Theme::DefaultAccent()},
        {"ui_thread_neither", true, std::nullopt, std::nullopt, Theme::DefaultAccent()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Theme::Instance().SetCustomAccent(Qt::yellow);
        const auto change = [&] {
            app->Settings().Update([&](BaseSettings& settings) {
                settings.AccentColorOverride = c.override;
                settings.AccentColor = c.wallpaper;
            });
        };
        if (c.uiThread)
            change();
        else
            std::thread(change).join();
        EXPECT_TRUE(RunUntil([&] { return Theme::Instance().Accent() == c.shown; }))
            << Theme::Instance().Accent().name().toStdString();
    }
    Theme::Instance().SetCustomAccent(QColor());
}

// On GNOME the blurred wallpaper reaches the window's image once the window is up, and the wallpaper's colour
// becomes the accent unless the user chose one.
TEST_F(AppTest, WallpaperReachesTheWindowAndItsColourTheAccent)
{
    Support::FakeDesktop desktop;
    const fs::path picture = home.Path() / "sea.png";
    ASSERT_TRUE(Support::MakeUniform(40, 20, qRgb(40, 90, 200)).save(QString::fromStdString(picture.string())));
    desktop.SetWallpaper(picture);
    struct Case {
        const char* name;
        std::string settings;
        QColor shown;
    };
    const Case cases[] = {
        {"no_override", "", QColor(40, 90, 200)},
        {"override", R"({"AccentColorOverride":"#FF0000"})", Qt::red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(store.Path());
        fs::remove(FileUtils::GetCachedWallpaperPath());
        Theme::Instance().SetCustomAccent(QColor());
        Start(c.settings);
        auto* image = Window()->findChild<QQuickItem*>(QStringLiteral("Wallpaper"));
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(RunUntil([&] { return image->property("status").toInt() == 1 /* Image.Ready */; }));
        EXPECT_TRUE(image->isVisible());
        EXPECT_EQ(image->property("sourceSize").toSize(), QSize(1000, 500));
        EXPECT_TRUE(RunUntil([&] { return Theme::Instance().Accent() == c.shown; }))
            << Theme::Instance().Accent().name().toStdString();
        EXPECT_EQ(Stored().AccentColor, "#285AC8");
        app.reset();
    }
    Theme::Instance().SetCustomAccent(QColor());
}

// While the application object lives, the free functions reach the services it was given, and afterwards
// nothing of it.
TEST_F(AppTest, FreeFunctionsReachTheGivenServicesWhileTheAppLives)
{
    Start();
    EXPECT_EQ(&TimerService::Default(), &timers);
    EXPECT_TRUE(SoundOutput::Play("/sounds/bell.wav", 40));
    QThreadPool::globalInstance()->waitForDone(); // the first layout's size is written
    // Only this thread's writes are counted: a background write (the wallpaper work, say) may land meanwhile.
    std::atomic<int> announced = 0;
    const auto self = std::this_thread::get_id();
    auto subscription = store.Subscribe([&](const BaseSettings&) {
        if (std::this_thread::get_id() == self)
            ++announced;
    });
    FileUtils::UpdateSettings([](BaseSettings& settings) { settings.PreventSleep = false; });
    EXPECT_EQ(announced, 1);

    app.reset();
    EXPECT_NE(&TimerService::Default(), &timers);
    EXPECT_FALSE(SoundOutput::Play("/sounds/bell.wav", 40));
    FileUtils::UpdateSettings([](BaseSettings& settings) { settings.PreventSleep = false; });
    EXPECT_EQ(announced, 1);
    subscription.Reset();
    std::lock_guard lock(playedMutex);
    EXPECT_EQ(played, (std::vector<std::pair<std::string, int32_t>>{{"/sounds/bell.wav", 40}}));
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
    Make();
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
    // Counts only while this test runs: the window hides once more when it goes with the fixture.
    QObject counting;
    QObject::connect(Window(), &QWindow::visibleChanged, &counting,
                     [&hidden](bool visible) { hidden += visible ? 0 : 1; });

    app->ShowWindow_OnClick();

    // Mapped afresh: hidden once, then shown, normal and drawn.
    EXPECT_TRUE(RunUntil([&] { return hidden == 1 && IsNormalAndShown() && Window()->isExposed(); }));
}

} // namespace
} // namespace Chimora
