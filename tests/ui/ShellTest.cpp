// SPDX-License-Identifier: MIT
#include "App.h"
#include "AppIconEngine.h"
#include "FakeClock.h"
#include "MainWindowViewModel.h"
#include "TestSupport.h"
#include "TrayMenu.h"
#include "ViewLocator.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>

using namespace Chimora;
using namespace std::chrono;
using Support::At;

namespace {

std::shared_ptr<AlertItem> LiveAlert(const std::string& title, bool enabled = true)
{
    auto alert = std::make_shared<AlertItem>();
    alert->SetTitle(title);
    alert->SetIsEnabled(enabled);
    alert->SetStartTime(hours(8));
    alert->SetEndTime(hours(17));
    alert->GetDay(2).SetIsEnabled(true); // Tuesday 3 June 2025
    return alert;
}

class TrayMenu : public testing::Test {
protected:
    TrayMenu()
    {
        menu.addAction(QStringLiteral("Show App"));
        live = ControlUtils::AddLiveAlertsEntry(&menu);
        menu.addAction(QStringLiteral("Exit Application"));
    }

    QString Header() const { return live->text(); }
    QStringList Entries() const
    {
        QStringList texts;
        for (const auto* action : live->menu()->actions())
            texts << action->text();
        return texts;
    }
    void Update(const AlertJson::AlertList& alerts)
    {
        ControlUtils::UpdateTrayMenu(live, alerts, [this] { ++clicks; });
    }

    Support::FakeClock clock{At(2025, 6, 3, 12)};
    Support::CapturedLog log;
    QMenu menu;
    QAction* live = nullptr;
    int clicks = 0;
};

// The count shows from the first build of the menu, 0 included; while nothing is live the submenu is empty and its
// entry cannot be opened.
TEST_F(TrayMenu, CountFromTheFirstBuildAndDisabledWhileNothingIsLive)
{
    struct Step {
        const char* name;
        AlertJson::AlertList alerts;
        const char* header;
        QStringList entries;
    };
    const Step steps[] = {
        {"built", {}, "Live Alerts (0)", {}},
        {"first_update_with_none_live", {LiveAlert("Off", false)}, "Live Alerts (0)", {}},
        {"two_live",
         {LiveAlert("Stretch"), LiveAlert("Off", false), LiveAlert("Water & tea")},
         "Live Alerts (2)",
         {"Stretch", "Water && tea"}},
        {"none_live_again", {}, "Live Alerts (0)", {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (&step != &steps[0]) // the first is the menu as built
            Update(step.alerts);
        EXPECT_EQ(Header(), step.header);
        EXPECT_EQ(Entries(), step.entries);
        EXPECT_EQ(live->isEnabled(), !step.entries.isEmpty());
    }
    Update({LiveAlert("Stretch")});
    live->menu()->actions()[0]->trigger();
    EXPECT_EQ(clicks, 1);
}

// The entry is held by its pointer: entries added around it, or a header in another language, change nothing.
TEST_F(TrayMenu, FollowsItsEntryWhateverTheMenuAroundIt)
{
    menu.insertAction(menu.actions()[0], new QAction(QStringLiteral("Pause"), &menu));
    menu.addAction(QStringLiteral("Extra"));
    live->setText(QStringLiteral("Alertes actives (0)"));
    Update({LiveAlert("A")});
    EXPECT_EQ(Entries(), QStringList{"A"});
    EXPECT_EQ(Header(), "Live Alerts (1)");
}

TEST_F(TrayMenu, RebuildsOnlyWhenTheLiveTitlesChange)
{
    auto a = LiveAlert("A");
    Update({a, LiveAlert("B")});
    EXPECT_EQ(log.Count("DBG Tray icon menu needs updating"), 1u);
    Update({a, LiveAlert("B")});
    EXPECT_EQ(log.Count("DBG Tray icon menu needs updating"), 1u); // same titles, same count

    a->SetTitle("A2");
    Update({a, LiveAlert("B")});
    EXPECT_EQ(Entries(), (QStringList{"A2", "B"}));

    // Live titles A and B shown as A and A: the same count, but the list is wrong and is rebuilt.
    Update({LiveAlert("A"), LiveAlert("A")});
    Update({LiveAlert("A"), LiveAlert("B")});
    EXPECT_EQ(Entries(), (QStringList{"A", "B"}));
}

TEST_F(TrayMenu, DrawnInTheThemesVariantWithTheAccentOnTheActiveEntry)
{
    const QColor accent(0x6A, 0x5A, 0xCD);
    menu.setActiveAction(menu.actions()[0]);
    for (const bool dark : {false, true}) {
        ControlUtils::StyleTrayMenu(&menu, dark, accent);
        menu.adjustSize();
        const QImage drawn = menu.grab().toImage();
        // The last entry's row, away from its text, and the first (active) entry's row.
        const QColor background = drawn.pixelColor(drawn.width() - 8, drawn.height() - 12);
        const QColor active = drawn.pixelColor(drawn.width() - 12, 14);
        EXPECT_EQ(background.lightness() < 100, dark) << background.name().toStdString();
        EXPECT_EQ(active, accent) << active.name().toStdString();
    }
}

TEST(Badge, CountsLiveAlertsAndLogsOnlyChanges)
{
    Support::FakeClock clock(At(2025, 6, 3, 12));
    Support::CapturedLog log;
    MainWindowViewModel model{BaseSettings()};
    int changes = 0;
    QObject::connect(&model, &MainWindowViewModel::AlertCountChanged, [&] { ++changes; });

    model.UpdateAlerts({LiveAlert("Off", false)});
    EXPECT_FALSE(model.IsAlertCountVisible());
    EXPECT_EQ(log.Count("DBG Active alert count needs updating"), 0u);

    model.UpdateAlerts({LiveAlert("A"), LiveAlert("B")});
    EXPECT_TRUE(model.IsAlertCountVisible());
    EXPECT_EQ(model.AlertCount(), 2);
    model.UpdateAlerts({LiveAlert("C"), LiveAlert("D")});
    EXPECT_EQ(log.Count("DBG Active alert count needs updating"), 1u);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(model.Alerts().size(), 2u);

    clock.Set(At(2025, 6, 3, 18));
    model.UpdateAlerts(model.Alerts());
    EXPECT_FALSE(model.IsAlertCountVisible());
    EXPECT_EQ(model.AlertCount(), 0);
}

class OrphanViewModel : public ViewModelBase {};

TEST(ViewLocator, FindsViewsByTheViewModelsName)
{
    MainWindowViewModel model{BaseSettings()};
    QObject plain;
    OrphanViewModel orphan;
    EXPECT_TRUE(ViewLocator::Match(&model));
    EXPECT_FALSE(ViewLocator::Match(&plain));
    EXPECT_EQ(ViewLocator::ViewName(&model), "Chimora::MainWindowView");
    EXPECT_TRUE(ViewLocator::Build(&orphan).isEmpty());
}

// Each size a window or a tray takes comes from its own drawing, opaque at the centre; a larger one is drawn
// on request.
TEST(AppIcon, EachOfferedSizeIsItsOwnDrawingAndLargerOnesComeOnRequest)
{
    const QIcon icon = AppIconEngine::Icon();
    const QList<QSize> offered = icon.availableSizes();
    ASSERT_EQ(offered, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
    for (const QSize size : offered + QList<QSize>{{256, 256}}) {
        const QImage image = icon.pixmap(size).toImage();
        ASSERT_EQ(image.size(), size);
        EXPECT_EQ(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 255) << size.width();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The toolkit set up as the program sets it up, so the real window can be built.
    const auto application = BuildApp(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
