// SPDX-License-Identifier: MIT
// The settings page in the real main window offscreen, with the program's own model and services over a
// temporary home: opening it changes nothing, and each control's change is in settings.json and in force at once.
#include "AlertJson.h"
#include "App.h"
#include "AppFixture.h"
#include "AppUtils.h"
#include "FakeClock.h"
#include "FindItem.h"
#include "HomePageViewModel.h"
#include "MainWindow.h"
#include "RunUntil.h"
#include "SettingsStore.h"
#include "SettingsViewModel.h"
#include "SystemUtils.h"
#include "TestSupport.h"
#include "Theme.h"
#include "TimerService.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <tuple>

namespace fs = std::filesystem;

namespace Chimora {
namespace {

using Support::FindItem;
using Support::RunUntil;

// Waits through Support::Settle with 300 as its argument, after actions whose effects may arrive
// late.
void Settle()
{
    Support::Settle(300);
}

class SettingsPageTest : public Support::AppFixture {
protected:
    // Starts the app from an optional settings.json text and waits until the window is exposed, so
    // clicks and grabs reach a drawn window.
    void Start(const std::string& settings = {})
    {
        StartApp(settings);
        ASSERT_NE(Window(), nullptr);
        Window()->requestActivate();
        // RunUntil gives false at its time limit, so a window that never shows fails the test
        // instead of hanging it.
        ASSERT_TRUE(RunUntil([this] { return Window()->isExposed(); }));
        // The first layout's size is written in the background; it is start-up's, not the page's.
        QThreadPool::globalInstance()->waitForDone();
        // Delivers what the finished background work posted, so later write counts start from
        // zero.
        QCoreApplication::processEvents();
    }
    void Select(const char* tag)
    {
        QMetaObject::invokeMethod(Item("NavView"), "selectTag", Q_ARG(QVariant, QString::fromLatin1(tag)));
    }
    QQuickItem* Page() const
    {
        auto* loader = Item("SettingsPage");
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }
    // Null when the page was not made or its viewModel is not a SettingsViewModel.
    SettingsViewModel* Open()
    {
        Select("Settings");
        if (!Page())
            return nullptr;
        return qobject_cast<SettingsViewModel*>(Page()->property("viewModel").value<QObject*>());
    }
    // Clicks the middle of a control, once it is laid out in view.
    void Click(const char* name)
    {
        QQuickItem* item = FindItem(Page(), QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        // Waits until the control is visible and has a width, which means it has been laid out.
        ASSERT_TRUE(RunUntil([&] { return item->isVisible() && item->width() > 0; })) << name;
        // Scrolled into view first, as a user would; the page lays itself out on the way.
        auto* flickable =
            FindItem(Page(), QStringLiteral("SettingsScroller"))->property("contentItem").value<QQuickItem*>();
        // The scroller's contentItem is a flickable whose own contentItem holds the page. Mapping
        // the control into it gives its offset whatever the current scroll is.
        auto* content = flickable->property("contentItem").value<QQuickItem*>();
        QPointF centre;
        ASSERT_TRUE(RunUntil([&] {
            const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
            // The furthest the view can scroll is contentHeight minus height, and never below 0.
            const qreal most = std::max(0.0, flickable->property("contentHeight").toReal() - flickable->height());
            // Puts the control 40 below the top of the view, clamped. With top 500, contentHeight
            // 1200 and height 600, most is 600 and contentY becomes 460.
            flickable->setProperty("contentY", std::clamp(top - 40, 0.0, most));
            // At most 68 of the control's height is used, so a tall control such as an expander is
            // clicked in its header strip.
            centre = item->mapToScene(QPointF(item->width() / 2, std::min(item->height(), 68.0) / 2));
            // Retries until the centre lies in the window and at least 20 above its bottom edge.
            return centre.y() > 0 && centre.y() < Window()->height() - 20;
        })) << name;
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QCoreApplication::processEvents();
    }
    QColor BackgroundPixel() const
    {
        // Samples a pixel 4 in from the bottom-right corner of the drawn window.
        const QImage image = Window()->grabWindow();
        return image.pixelColor(image.width() - 4, image.height() - 4);
    }
    BaseSettings Stored() const { return store.Read(); }
};

TEST_F(SettingsPageTest, OpeningTheFirstTimeReadsAndChangesNothing)
{
    Start(R"({"LaunchStartup":true,"PreventSleep":false,"SystemTheme":"Dark","AccentColorOverride":"#123456"})");
    const std::string before = Support::ReadFile(store.Path());
    const auto modified = fs::last_write_time(store.Path());
    int writes = 0;
    // Counts change notifications from the store. The subscription is held to the end of the test.
    const auto subscription = store.Subscribe([&](const BaseSettings&) { ++writes; });

    SettingsViewModel* model = Open();
    ASSERT_NE(model, nullptr);
    // Gives any late write the time to happen before the checks.
    Settle();
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(Support::ReadFile(store.Path()), before);
    // The write time is checked too, so rewriting the same content also fails.
    EXPECT_EQ(fs::last_write_time(store.Path()), modified);
    // LaunchStartup is true in the file, yet no startup entry is made just by opening the page.
    EXPECT_FALSE(fs::exists(SystemUtils::GetStartupEntryPath()));
    // No sleep-related log line appears, so opening the page did not act on PreventSleep.
    EXPECT_EQ(log.CountContaining("computer"), 0u);
    EXPECT_TRUE(model->LaunchStartup());
    EXPECT_EQ(model->CurrentAppTheme(), "Dark");

    // Later visits show the same page and model, with the values as the user left them.
    model->SetStartMinimized(true);
    Select("HomePage");
    // Coming back gives the same model pointer.
    EXPECT_EQ(Open(), model);
    EXPECT_TRUE(model->StartMinimized());
}

TEST_F(SettingsPageTest, ThemeChoiceIsStoredAndSwitchesTheWindowAtOnce)
{
    Start();
    SettingsViewModel* model = Open();
    ASSERT_NE(model, nullptr);
    QQuickItem* box = FindItem(Page(), QStringLiteral("AppThemeBox"));
    ASSERT_NE(box, nullptr);
    // Dark comes first, so the Light step proves the window switches back.
    for (const auto& [index, name, dark] : {std::tuple{2, "Dark", true}, std::tuple{1, "Light", false}}) {
        // Emits the box's activated signal as a user's pick would. The store is already written
        // when the next line runs.
        QMetaObject::invokeMethod(box, "activated", Q_ARG(int, index));
        EXPECT_EQ(Stored().SystemTheme, name);
        // Through the store's change signal, as soon as the UI thread is free.
        EXPECT_TRUE(RunUntil([&] { return Theme::Instance().IsDark() == dark; })) << name;
        EXPECT_EQ(box->property("currentIndex").toInt(), index);
        QColor pixel;
        // The window is redrawn later, so this waits until the corner pixel is dark (lightness
        // under 80) or light (over 200).
        EXPECT_TRUE(RunUntil([&] {
            pixel = BackgroundPixel();
            return dark ? pixel.lightness() < 80 : pixel.lightness() > 200;
        })) << name
            << " " << pixel.name().toStdString();
    }
}

TEST_F(SettingsPageTest, OpenAtLoginSwitchAddsAndRemovesTheEntry)
{
    Start();
    ASSERT_NE(Open(), nullptr);
    Click("LaunchStartupSwitch");
    EXPECT_TRUE(Stored().LaunchStartup);
    EXPECT_TRUE(fs::exists(SystemUtils::GetStartupEntryPath()));
    Click("LaunchStartupSwitch");
    EXPECT_FALSE(Stored().LaunchStartup);
    EXPECT_FALSE(fs::exists(SystemUtils::GetStartupEntryPath()));
}

TEST_F(SettingsPageTest, TwentyFourHourClockChangesTheCardTimes)
{
    // The alert repeats every 900 s from 8:00. The clock is 14850 s past 8:00, 14850/900 is 16.5,
    // the next whole step is 17, that is 15300 s, so the next alert is at 12:15.
    Support::FakeClock clock(Support::At(2025, 6, 3, 12, 7, 30)); // a Tuesday
    auto alert = std::make_shared<AlertItem>();
    alert->SetId(AlertItem::NewId());
    alert->SetTitle("Stretch");
    alert->SetStartTime(std::chrono::hours(8));
    alert->SetEndTime(std::chrono::hours(17));
    alert->SetAlertInterval(900);
    alert->SetIsEnabled(true);
    for (int day = 0; day < 7; ++day)
        alert->GetDay(day).SetIsEnabled(true);
    // Written before Start so the app loads it at launch.
    AppUtils::WriteDb({alert});
    Start();
    QQuickItem* next = nullptr;
    // The card first shows a 12-hour time, with PM.
    ASSERT_TRUE(
        RunUntil([&] { return (next = Item("NextAlert")) && next->property("text").toString().contains("PM"); }));

    ASSERT_NE(Open(), nullptr);
    Click("TwentyFourHourClockSwitch");
    EXPECT_TRUE(Stored().TwentyFourHourClock);
    // With the 24-hour clock on, the same card shows 12:15 and no PM.
    EXPECT_TRUE(RunUntil([&] {
        const QString text = next->property("text").toString();
        return text.contains("12:15") && !text.contains("PM");
    })) << next->property("text").toString().toStdString();
}

TEST_F(SettingsPageTest, BackgroundBlurOffRemovesThePictureAtOnce)
{
    Start();
    // A wallpaper is set first so turning blur off has a picture to remove.
    app->Window()->ViewModel().SetWallpaper(QUrl(QStringLiteral("image://wallpaper/7")), std::nullopt);
    SettingsViewModel* model = Open();
    ASSERT_NE(model, nullptr);
    model->SetUseManualBlur(false);
    EXPECT_FALSE(Stored().UseManualBlur);
    EXPECT_TRUE(RunUntil([&] { return app->Window()->ViewModel().Wallpaper().isEmpty(); }));
    EXPECT_FALSE(Item("Wallpaper")->isVisible());
}

TEST_F(SettingsPageTest, PickedColourIsStoredAndResetGoesBackToTheWallpapers)
{
    Start(R"({"AccentColor":"#102030"})");
    SettingsViewModel* model = Open();
    ASSERT_NE(model, nullptr);
    QQuickItem* picker = FindItem(Page(), QStringLiteral("PickerButton"));
    ASSERT_NE(picker, nullptr);
    // With no colour of the user's, the picker shows the wallpaper's accent.
    EXPECT_EQ(picker->property("color").value<QColor>(), QColor(0x10, 0x20, 0x30));

    // Emits colorConfirmed with alpha 200. The stored colour and the theme's accent drop the
    // alpha.
    QMetaObject::invokeMethod(picker, "colorConfirmed", Q_ARG(QColor, QColor(255, 0, 0, 200)));
    EXPECT_EQ(Stored().AccentColorOverride, "#FF0000");
    EXPECT_TRUE(RunUntil([] { return Theme::Instance().Accent() == QColor(255, 0, 0); }));

    // Clicks reset, then searches all of the window's child objects for an opened popup with the
    // reset title.
    const auto openDialog = [&] {
        Click("ResetAccentColor");
        return RunUntil([&] {
            for (auto* object : Window()->findChildren<QObject*>())
                if (object->inherits("QQuickPopup") && object->property("opened").toBool() &&
                    object->property("title").toString() == "Reset Accent Color")
                    return true;
            return false;
        });
    };
    // Cancel is the default: Enter keeps the colour, as Escape does.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        ASSERT_TRUE(openDialog());
        QTest::keyClick(Window(), key);
        Settle();
        EXPECT_EQ(Stored().AccentColorOverride, "#FF0000");
        EXPECT_EQ(Theme::Instance().Accent(), QColor(255, 0, 0));
        // The model still holds the picked colour with its alpha.
        EXPECT_EQ(model->CurrentAccentColor(), QColor(255, 0, 0, 200));
    }

    ASSERT_TRUE(openDialog());
    // Shift+Tab moves focus from the default Cancel button to the button before it, and Space
    // presses that button, confirming the reset.
    QTest::keyClick(Window(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(Window(), Qt::Key_Space);
    // The reset happens later on the UI thread, so this waits for it.
    EXPECT_TRUE(RunUntil([&] { return model->CurrentAccentColor() == QColor(0x10, 0x20, 0x30); }));
    EXPECT_TRUE(RunUntil([] { return Theme::Instance().Accent() == QColor(0x10, 0x20, 0x30); }));
    Settle();
    EXPECT_EQ(picker->property("color").value<QColor>(), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(Stored().AccentColorOverride, std::nullopt);
    // The wallpaper's colour stays stored, and only the user's colour is cleared.
    EXPECT_EQ(Stored().AccentColor, "#102030");
}

TEST_F(SettingsPageTest, PreventSleepIsNotOfferedButWorksAtStart)
{
    Start(R"({"PreventSleep":true})");
    // Logged exactly once, at start.
    EXPECT_EQ(log.Count("DBG Preventing computer from going to sleep"), 1u);
    ASSERT_NE(Open(), nullptr);
    QQuickItem* card = FindItem(Page(), QStringLiteral("PreventSleepCard"));
    ASSERT_NE(card, nullptr);
    // The card exists but is hidden.
    EXPECT_FALSE(card->isVisible());
    for (const char* shown :
         {"AppThemeCard", "AccentColorCard", "TwentyFourHourClockCard", "HideWhenMinimizedCard", "StartMinimizedCard",
          "LaunchStartupCard", "IncludeSystemSoundsCard", "LaunchDocumentation", "LaunchWebsiteBug", "AboutExpander"})
        EXPECT_TRUE(FindItem(Page(), QLatin1String(shown))->isVisible()) << shown;
    // No GNOME or Cinnamon session here.
    EXPECT_FALSE(FindItem(Page(), QStringLiteral("BlurCard"))->isVisible());
}

TEST_F(SettingsPageTest, AboutShowsTheVersionWhenOpened)
{
    Start();
    ASSERT_NE(Open(), nullptr);
    QQuickItem* version = FindItem(Page(), QStringLiteral("VersionInfo"));
    ASSERT_NE(version, nullptr);
    EXPECT_FALSE(version->isVisible());
    Click("AboutExpander");
    EXPECT_TRUE(RunUntil([&] { return version->isVisible(); }));
    // The text falls back to "?" when the version is unknown.
    EXPECT_EQ(version->property("text").toString(),
              "Version " + QString::fromStdString(SystemUtils::GetApplicationVersion().value_or("?")));
}

} // namespace
} // namespace Chimora
