// SPDX-License-Identifier: MIT
// A start hidden in the tray, under a real X display with a tray host (tests/ui/tray.sh): no QML engine and no
// window until the first show, while the alerts arm, sound and save and the tray menu and the badge follow
// them; the first show then brings up the very window an ordinary start opens, and writes its size once.
#include "App.h"
#include "AppUtils.h"
#include "FakeClock.h"
#include "FileUtils.h"
#include "FindItem.h"
#include "HomePageViewModel.h"
#include "MainWindow.h"
#include "RunUntil.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "Theme.h"
#include "TimerService.h"
#include "WindowSize.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMenu>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QThreadPool>

#include <mutex>

namespace fs = std::filesystem;
using namespace std::chrono;

namespace Chimora {
namespace {

using Support::FindItem;
using Support::RunUntil;

// What a user sees of the window once it is up.
struct Shape {
    // Shape compares with a defaulted ==. A window shown after a hidden start must therefore match
    // the ordinary start's window on every field, including its title and minimum size.
    QSize size;
    QSize minimum;
    QString title;
    Qt::WindowState state = Qt::WindowNoState;
    bool visible = false;
    bool homePageShown = false;
    bool badgeVisible = false;
    // -1 means no ActiveAlertCount item was found. TakeShape only overwrites it, and badgeVisible,
    // when FindItem finds the badge.
    int badgeValue = -1;
    bool operator==(const Shape&) const = default;
};

// Prints a Shape as size, minimum, quoted title, state, visibility, home page and badge. gtest
// uses it when EXPECT_EQ of two shapes fails, and the second test streams it after a failed
// assertion.
std::ostream& operator<<(std::ostream& out, const Shape& s)
{
    return out << s.size.width() << "x" << s.size.height() << " min " << s.minimum.width() << "x" << s.minimum.height()
               << " '" << s.title.toStdString() << "' state " << s.state << " visible " << s.visible << " home "
               << s.homePageShown << " badge " << s.badgeVisible << "/" << s.badgeValue;
}

// Each test gets a fresh home holding one alert on disk, a fixed clock, and a settings store whose
// writes are recorded. Start builds a new App for each settings text, and tests may call it more
// than once.
class HiddenStart : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp leaves the test body unrun, but the destructor below still runs.
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            GTEST_SKIP() << "needs a tray host (tests/ui/tray.sh)";
        // One alert live now (Tuesday noon, 08:00-17:00 every 15 minutes) with a sound file that exists.
        bell = home.Path() / "bell.wav";
        // The alert's sound path names this file. The recording player set up in Start must report
        // back this same path with volume 70.
        Support::WriteFile(bell, "RIFF");
        auto alert = std::make_shared<AlertItem>();
        alert->SetId(AlertItem::NewId());
        alert->SetTitle("Water");
        alert->SetStartTime(hours(8));
        alert->SetEndTime(hours(17));
        // 900 seconds is 15 minutes. Counting from 08:00 with the clock at 12:07:30, the next
        // sounding is 12:15, which the first test moves the clock to.
        alert->SetAlertInterval(900);
        alert->SetAlertSound(bell.string());
        alert->SetAlertVolume(70);
        alert->SetIsEnabled(true);
        // The fixed date is a Tuesday, and it must be among the enabled days for the alert to be
        // live at start.
        for (int day = 1; day <= 5; ++day)
            alert->GetDay(day).SetIsEnabled(true);
        // Written before any App exists, so the first load finds the alert.
        AppUtils::WriteDb({alert});
        // The handler can be reached from other threads, so each push holds the mutex. Start
        // clears the list and Written copies it under the same lock.
        writes = store.Subscribe([this](const BaseSettings& settings) {
            std::lock_guard lock(mutex);
            written.push_back(settings);
        });
    }
    // The App goes first and its deferred deletes are delivered. Then the global theme and clock
    // format go back to their defaults for the next test, and the timers stop last.
    ~HiddenStart() override
    {
        app.reset();
        // Objects released with deleteLater are destroyed only when DeferredDelete events are
        // delivered. This delivers them now, with no event loop running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Theme::Instance().SetRequestedVariant(ThemeVariant::Default);
        UseTwentyFourHourClock = false;
        timers.Stop();
    }

    // The old App is destroyed and pool work finishes before the settings file is replaced and the
    // write list cleared. This way no write from the previous App lands in the new run's list.
    void Start(const std::string& settings)
    {
        app.reset();
        QThreadPool::globalInstance()->waitForDone();
        Support::WriteFile(fs::path(store.Path()), settings);
        {
            std::lock_guard lock(mutex);
            written.clear();
        }
        // The player records each path and volume under the mutex and reports success, so no sound
        // is played.
        app = std::make_unique<App>(App::Services{store, timers, [this](const std::string& path, int32_t volume) {
                                                      std::lock_guard lock(mutex);
                                                      played.emplace_back(path, volume);
                                                      return true;
                                                  }});
        app->Initialize();
        app->OnFrameworkInitializationCompleted();
        // An ASSERT inside a helper returns only from Start. The calling test goes on after a
        // failure here.
        ASSERT_NE(app->Window(), nullptr);
    }
    // Null until the first show builds the QML window. app->Window() is the wrapper object, which
    // exists from Start on.
    QQuickWindow* Window() const { return app->Window()->Window(); }
    // Scans every top-level window of the application, so a QML window is caught even if the App
    // does not hand it out.
    bool AnyQuickWindow() const
    {
        for (auto* window : QGuiApplication::allWindows())
            if (qobject_cast<QQuickWindow*>(window))
                return true;
        return false;
    }
    // Entry 1 of the tray menu is the live-alert entry, whose text carries the count, for example
    // "Live Alerts (1)". Entry 0 is the one the second test triggers to show the app.
    QString LiveHeader() const { return app->TrayIcon()->contextMenu()->actions()[1]->text(); }
    // The submenu under the live-alert entry, with one action per live alert, read by title.
    QStringList LiveEntries() const
    {
        QStringList titles;
        for (auto* action : app->TrayIcon()->contextMenu()->actions()[1]->menu()->actions())
            titles << action->text();
        return titles;
    }
    std::vector<BaseSettings> Written()
    {
        // Waiting for the pool first puts writes queued by earlier steps in the list before it is
        // copied.
        QThreadPool::globalInstance()->waitForDone();
        std::lock_guard lock(mutex);
        return written;
    }
    bool IsNormalAndShown() const
    {
        // True only when the QML window exists, is in the normal state and is visible. A null
        // window short-circuits the check.
        return Window() && Window()->windowState() == Qt::WindowNoState && Window()->isVisible();
    }
    // A missing NavView makes nav null, and FindItem(null) returns null. homePageShown then stays
    // false and the badge stays at -1.
    Shape TakeShape() const
    {
        Shape shape{Window()->size(), Window()->minimumSize(), Window()->title(), Window()->windowState(),
                    Window()->isVisible()};
        auto* nav = FindItem(Window()->contentItem(), QStringLiteral("NavView"));
        auto* loader = FindItem(nav, QStringLiteral("HomePage"));
        // HomePage is a loader, and its item property is the loaded page, null until loading is
        // done.
        auto* page = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
        shape.homePageShown = page && page->isVisible();
        if (auto* badge = FindItem(nav, QStringLiteral("ActiveAlertCount"))) {
            shape.badgeVisible = badge->isVisible();
            shape.badgeValue = badge->property("value").toInt();
        }
        return shape;
    }

    // Members are built in this order, so the store and timers come up after the temp home and
    // fixed clock exist.
    Support::TempHome home;
    Support::CapturedLog log;
    Support::FakeClock clock{Support::At(2025, 6, 3, 12, 7, 30)}; // a Tuesday
    SettingsStore store;
    TimerService timers{1};
    fs::path bell;
    std::mutex mutex;
    std::vector<BaseSettings> written;
    // Leaves before what its handler reaches goes.
    SettingsStore::Subscription writes;
    std::vector<std::pair<std::string, int32_t>> played;
    std::unique_ptr<App> app;
};

// A hidden start must keep alerts loading, sounding and saving with no engine and no QML window.
TEST_F(HiddenStart, AlertsRunWithoutAWindowAndTheTrayAndBadgeFollowThem)
{
    Start(R"({"StartMinimized":true})");
    EXPECT_EQ(app->EngineIfMade(), nullptr);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_FALSE(AnyQuickWindow());
    // Exactly one minimized log line, so the hidden path ran once.
    EXPECT_EQ(log.Count("DBG App minimized"), 1u);

    // Loaded and armed: the tray and the badge count the live alert.
    ASSERT_TRUE(RunUntil([&] { return LiveHeader() == "Live Alerts (1)"; })) << LiveHeader().toStdString();
    EXPECT_EQ(LiveEntries(), QStringList{"Water"});
    EXPECT_EQ(app->Window()->ViewModel().AlertCount(), 1);
    EXPECT_TRUE(app->Window()->ViewModel().IsAlertCountVisible());

    // It sounds at its time.
    clock.Set(Support::At(2025, 6, 3, 12, 15, 0));
    ASSERT_TRUE(RunUntil([&] {
        std::lock_guard lock(mutex);
        return !played.empty();
    }));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(played.front(), std::make_pair(bell.string(), 70));
    }

    // Switched off, it is saved, and the tray and the badge follow.
    auto& list = *app->HomePage();
    list.ToggleEnabled(QString::fromStdString(list.Scheduler().Snapshot()[0]->Id()));
    list.WaitForToggles();
    list.Scheduler().Flush();
    EXPECT_NE(Support::ReadFile(AppUtils::GetDatabaseFile()).find(R"("IsEnabled":false)"), std::string::npos);
    ASSERT_TRUE(RunUntil([&] { return LiveHeader() == "Live Alerts (0)"; })) << LiveHeader().toStdString();
    EXPECT_TRUE(LiveEntries().isEmpty());
    EXPECT_EQ(app->Window()->ViewModel().AlertCount(), 0);

    // None of it made the window, and no size was written for a window not laid out.
    EXPECT_EQ(app->EngineIfMade(), nullptr);
    EXPECT_FALSE(AnyQuickWindow());
    // No Width was stored, since no window was ever laid out.
    EXPECT_FALSE(store.Read().Width.has_value());
}

TEST_F(HiddenStart, FirstShowBringsUpTheWindowAnOrdinaryStartOpens)
{
    // HideWhenMinimized without StartMinimized is an ordinary start. The shape it shows once the
    // badge reads 1 becomes the reference for each case below.
    Start(R"({"HideWhenMinimized":true})");
    ASSERT_TRUE(RunUntil([&] { return IsNormalAndShown() && TakeShape().badgeValue == 1; }));
    const Shape ordinary = TakeShape();
    ASSERT_TRUE(ordinary.homePageShown && ordinary.badgeVisible) << ordinary;

    struct Case {
        const char* name;
        std::function<void(App&)> show;
    };
    // These are the four ways to bring up the hidden window: the restore file a second start
    // leaves, a tray left click, the show entry, and the first live-alert entry.
    const Case cases[] = {
        {"second_start", [](App&) { FileUtils::CreateRestoreTempFile(); }},
        {"tray_left_click", [](App& app) { emit app.TrayIcon()->activated(QSystemTrayIcon::Trigger); }},
        {"show_app_entry", [](App& app) { app.TrayIcon()->contextMenu()->actions()[0]->trigger(); }},
        {"live_alert_entry",
         [](App& app) { app.TrayIcon()->contextMenu()->actions()[1]->menu()->actions()[0]->trigger(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A restore file left by the second_start case would otherwise show the next hidden start
        // at once.
        fs::remove(FileUtils::GetRestoreTempFilePath());
        Start(R"({"StartMinimized":true,"HideWhenMinimized":true})");
        ASSERT_TRUE(RunUntil([&] { return LiveEntries() == QStringList{"Water"}; }));
        EXPECT_EQ(Window(), nullptr);
        // A hidden start writes no settings before the first show.
        EXPECT_TRUE(Written().empty());

        const size_t before = log.Count("DBG App returned to normal");
        c.show(*app);
        ASSERT_TRUE(RunUntil([&] { return IsNormalAndShown() && TakeShape().badgeValue == 1; }));
        EXPECT_EQ(TakeShape(), ordinary);
        // The show runs the return-to-normal path exactly once.
        EXPECT_EQ(log.Count("DBG App returned to normal"), before + 1);

        // The first layout's size, and nothing else, is written.
        const auto writes = Written();
        ASSERT_FALSE(writes.empty());
        // Every write carries the first layout's size and keeps StartMinimized true, so showing
        // the window does not clear the setting.
        for (const auto& settings : writes) {
            EXPECT_EQ(settings.Width, ordinary.size.width());
            EXPECT_EQ(settings.Height, ordinary.size.height());
            EXPECT_TRUE(settings.StartMinimized);
        }
    }
}

// Shown once, the window is an ordinary one: minimizing hides it, and the tray brings the same window back.
TEST_F(HiddenStart, AfterTheFirstShowTheWindowComesAndGoesAsUsual)
{
    Start(R"({"StartMinimized":true,"HideWhenMinimized":true})");
    app->ShowWindow_OnClick();
    ASSERT_TRUE(RunUntil([&] { return IsNormalAndShown(); }));
    QQuickWindow* first = Window();
    QQmlApplicationEngine* engine = app->EngineIfMade();

    // With HideWhenMinimized set, minimizing hides the window at once, which is why visibility is
    // checked right after.
    Window()->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(Window()->isVisible());
    app->ShowWindow_OnClick();
    ASSERT_TRUE(RunUntil([&] { return IsNormalAndShown(); }));
    // The second show reuses both the window and the engine that the first show made.
    EXPECT_EQ(Window(), first);
    EXPECT_EQ(app->EngineIfMade(), engine);
}

} // namespace
} // namespace Chimora
