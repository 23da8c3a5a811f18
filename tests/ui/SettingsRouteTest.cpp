// SPDX-License-Identifier: MIT
// The one route from a stored setting to the screen, in the real main window offscreen over a temporary home: a
// change made on the settings page takes effect once, a change another program makes to settings.json reaches the
// theme, the accent, the time texts and the page's controls, and a damaged file is told on the settings page.
#include "AlertJson.h"
#include "App.h"
#include "AppFixture.h"
#include "AppUtils.h"
#include "FakeClock.h"
#include "FindItem.h"
#include "MainWindow.h"
#include "RunUntil.h"
#include "SettingsStore.h"
#include "SettingsViewModel.h"
#include "TestSupport.h"
#include "Theme.h"
#include "TimerService.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThreadPool>

namespace fs = std::filesystem;

namespace Chimora {
namespace {

using Support::FindItem;
using Support::RunUntil;

void Settle()
{
    Support::Settle(400);
}

class SettingsRouteTest : public Support::AppFixture {
protected:
    void Start(const std::string& settings = {})
    {
        StartApp(settings);
        ASSERT_NE(Window(), nullptr);
        // The first layout's size is written in the background; it is start-up's.
        QThreadPool::globalInstance()->waitForDone();
        Settle();
    }
    SettingsViewModel* Open()
    {
        QMetaObject::invokeMethod(Item("NavView"), "selectTag", Q_ARG(QVariant, QStringLiteral("Settings")));
        auto* page = Item("SettingsPage")->property("item").value<QQuickItem*>();
        return page ? qobject_cast<SettingsViewModel*>(page->property("viewModel").value<QObject*>()) : nullptr;
    }
    // Written as another program would: a new file renamed over the old one.
    void WriteByHand(const std::string& text)
    {
        const fs::path temporary = fs::path(store.Path()).concat(".edit");
        Support::WriteFile(temporary, text);
        fs::rename(temporary, store.Path());
    }
};

// Chosen on the page, the theme is applied once, and the window's background follows it once; a picked colour
// becomes the accent once.
TEST_F(SettingsRouteTest, ThemeAndAccentChosenOnThePageApplyOnce)
{
    Start(R"({"EnableTransparency":true})");
    SettingsViewModel* model = Open();
    ASSERT_NE(model, nullptr);
    int requested = 0, actual = 0, accent = 0;
    QObject counting;
    QObject::connect(&Theme::Instance(), &Theme::RequestedVariantChanged, &counting, [&] { ++requested; });
    QObject::connect(&Theme::Instance(), &Theme::ActualVariantChanged, &counting, [&] { ++actual; });
    QObject::connect(&Theme::Instance(), &Theme::AccentChanged, &counting, [&] { ++accent; });
    const size_t transparency = log.Count("DBG Applying transparency");

    model->SetCurrentAppTheme("Dark");
    ASSERT_TRUE(RunUntil([] { return Theme::Instance().IsDark(); }));
    Settle();
    EXPECT_EQ(requested, 1);
    EXPECT_EQ(actual, 1);
    EXPECT_EQ(log.Count("DBG Applying transparency"), transparency + 1);

    model->SetCurrentAccentColor(QColor(255, 0, 0));
    ASSERT_TRUE(RunUntil([] { return Theme::Instance().Accent() == QColor(255, 0, 0); }));
    Settle();
    EXPECT_EQ(accent, 1);
    // Not a second time through the wallpaper colour's own path.
    EXPECT_EQ(log.CountContaining("DBG Primary Color"), 0u);
}

// Changed by another program while the program runs: the theme, the accent, the time texts on the cards, the
// keep-awake request and the page's controls follow, and nothing is written back.
TEST_F(SettingsRouteTest, ChangeMadeByAnotherProgramReachesTheScreen)
{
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
    AppUtils::WriteDb({alert});
    Start();
    SettingsViewModel* model = Open();
    ASSERT_NE(model, nullptr);
    QQuickItem* next = nullptr;
    ASSERT_TRUE(
        RunUntil([&] { return (next = Item("NextAlert")) && next->property("text").toString().contains("PM"); }));

    const std::string edit = R"({"TwentyFourHourClock":true,"SystemTheme":"Dark","AccentColorOverride":"#00FF00",)"
                             R"("PreventSleep":true,"HideWhenMinimized":true})";
    WriteByHand(edit);

    EXPECT_TRUE(RunUntil([] { return Theme::Instance().IsDark(); }));
    EXPECT_TRUE(RunUntil([] { return Theme::Instance().Accent() == QColor(0, 255, 0); }));
    EXPECT_TRUE(UseTwentyFourHourClock);
    EXPECT_TRUE(RunUntil([&] {
        const QString text = next->property("text").toString();
        return text.contains("12:15") && !text.contains("PM");
    })) << next->property("text").toString().toStdString();
    EXPECT_TRUE(RunUntil([&] { return model->TwentyFourHourClock() && model->HideWhenMinimized(); }));
    EXPECT_EQ(model->CurrentAppTheme(), "Dark");
    EXPECT_EQ(model->CurrentAccentColor(), QColor(0, 255, 0));
    EXPECT_EQ(log.Count("DBG Preventing computer from going to sleep"), 1u);
    Settle();
    EXPECT_EQ(Support::ReadFile(store.Path()), edit);
}

// A settings file that cannot be read is told on the settings page with the name of the copy kept of it, until
// the user closes the notice; the same damage again keeps it closed, new damage shows it again.
TEST_F(SettingsRouteTest, DamagedFileIsToldOnTheSettingsPageUntilClosed)
{
    const auto copies = [this] {
        return Support::FilesStartingWith(fs::path(store.Path()).parent_path(), "settings.json.unreadable-");
    };
    Start(R"({"SystemTheme":"Dark",})");
    ASSERT_EQ(copies().size(), 1u);
    ASSERT_NE(Open(), nullptr);
    QQuickItem* bar = Item("UnreadableSettingsBar");
    ASSERT_NE(bar, nullptr);
    QQuickItem* message = FindItem(bar, QStringLiteral("KeptCopyMessage"));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(message->property("text").toString().toStdString(),
              "settings.json could not be read. A copy was kept as " + copies()[0].filename().string() + ".");
    EXPECT_NE(FindItem(bar, QStringLiteral("KeptCopyOpenFolder")), nullptr);

    QMetaObject::invokeMethod(FindItem(bar, QStringLiteral("KeptCopyClose")), "clicked");
    EXPECT_TRUE(RunUntil([&] { return !bar->isVisible(); }));

    WriteByHand(R"({"SystemTheme":"Dark",})");
    Settle();
    EXPECT_FALSE(bar->isVisible());

    WriteByHand(R"({"SystemTheme":"Light" "Width":3})");
    ASSERT_TRUE(RunUntil([&] { return bar->isVisible(); }));
    ASSERT_EQ(copies().size(), 2u);
    EXPECT_TRUE(message->property("text").toString().contains(
        QString::fromStdString(std::max(copies()[0], copies()[1]).filename().string())));
}

} // namespace
} // namespace Chimora
