// SPDX-License-Identifier: MIT
#include "AlertFormModel.h"
#include "AlertJson.h"
#include "AppUtils.h"
#include "FakeClock.h"
#include "HomePageFixture.h"
#include "RunUntil.h"
#include "SoundLibrary.h"
#include "TestSupport.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <thread>

using namespace Chimora;
using namespace std::chrono;
using Support::At;
using Support::HomePageViewModelTest;
using Support::MakeAlert;

namespace {

TEST_F(HomePageViewModelTest, LoadsArmsAndHandsTheListOn)
{
    Start({MakeAlert("Water", true), MakeAlert("Stretch", false)});
    EXPECT_TRUE(model->HasAlerts());
    EXPECT_EQ(At(0, AlertListModel::TitleRole).toString(), "Water");
    // A switched-off alert's card is drawn at 0.5 opacity.
    EXPECT_EQ(At(1, AlertListModel::AlertOpacityRole).toDouble(), 0.5);
    // The fixed days are 1 to 5, so Sunday is off and drawn at 0.15. The next role, the following
    // day, is on and drawn at 1.0.
    EXPECT_EQ(At(0, AlertListModel::SundayOpacityRole).toDouble(), 0.15);
    EXPECT_EQ(At(0, AlertListModel::SundayOpacityRole + 1).toDouble(), 1.0);
    EXPECT_TRUE(model->Scheduler().Snapshot()[0]->IsAlertTaskArmed());
    EXPECT_FALSE(model->Scheduler().Snapshot()[1]->IsAlertTaskArmed());
    // The badge is handed on before the tray every time, both with the whole list.
    ASSERT_FALSE(badges.empty());
    // Equal vectors mean every badge call had a tray call with the same size.
    EXPECT_EQ(badges, trays);
    EXPECT_EQ(badges.back(), 2u);
}

TEST_F(HomePageViewModelTest, AnEmptyDatabaseShowsTheEmptyStateAndStillTicks)
{
    Start({});
    EXPECT_FALSE(model->HasAlerts());
    EXPECT_EQ(badges.back(), 0u);
    // Even with no alerts, the scheduler has a next tick planned.
    EXPECT_TRUE(model->Scheduler().NextTick().has_value());
}

TEST_F(HomePageViewModelTest, SwitchingOffAndOnRedrawsDisarmsRearmsAndSaves)
{
    Start({MakeAlert("Water", true)});
    QSignalSpy changed(model->Alerts(), &QAbstractItemModel::dataChanged);
    const QString id = IdAt(0);

    model->ToggleEnabled(id);
    model->WaitForToggles();
    // The record changes on the worker at once; its row is told on the UI thread after.
    ASSERT_TRUE(Support::RunUntil([&] { return changed.count() >= 1; }));
    EXPECT_FALSE(At(0, AlertListModel::IsEnabledRole).toBool());
    // An empty role list in dataChanged means every role of the row changed.
    EXPECT_TRUE(changed.first().at(2).value<QList<int>>().isEmpty()); // every role
    EXPECT_EQ(At(0, AlertListModel::AlertOpacityRole).toDouble(), 0.5);
    EXPECT_FALSE(model->Scheduler().Snapshot()[0]->IsAlertTaskArmed());
    model->Scheduler().Flush();
    EXPECT_NE(Stored().find(R"("IsEnabled":false)"), std::string::npos);

    model->ToggleEnabled(id);
    model->WaitForToggles();
    ASSERT_TRUE(Support::RunUntil([&] { return changed.count() >= 2; }));
    EXPECT_TRUE(At(0, AlertListModel::IsEnabledRole).toBool());
    EXPECT_TRUE(model->Scheduler().Snapshot()[0]->IsAlertTaskArmed());
    // A toggle keeps the alert's Id, unlike an edit, which gives a new one.
    EXPECT_EQ(IdAt(0), id);
}

TEST_F(HomePageViewModelTest, DeleteRemovesOnlyWhenConfirmed)
{
    Start({MakeAlert("Water", true), MakeAlert("Stretch", true)});
    const auto water = model->Scheduler().Snapshot()[0];

    // With confirm false the hook drops the delete, so the row and its armed task stay.
    confirm = false;
    model->DeleteAlert(IdAt(0));
    QCoreApplication::processEvents();
    EXPECT_EQ(model->Alerts()->rowCount(), 2);
    EXPECT_TRUE(water->IsAlertTaskArmed());

    confirm = true;
    model->DeleteAlert(IdAt(0));
    ASSERT_TRUE(Support::RunUntil([&] { return model->Alerts()->rowCount() == 1; }));
    EXPECT_FALSE(water->IsAlertTaskArmed());
    EXPECT_EQ(At(0, AlertListModel::TitleRole).toString(), "Stretch");
    model->Scheduler().Flush();
    EXPECT_EQ(Stored().find("Water"), std::string::npos);

    model->DeleteAlert(IdAt(0));
    ASSERT_TRUE(Support::RunUntil([&] { return !model->HasAlerts(); }));
    EXPECT_EQ(badges.back(), 0u);
}

TEST_F(HomePageViewModelTest, ChangesFromOtherThreadsReachTheRowsInOrder)
{
    Start({});
    std::vector<std::thread> threads;
    // Each thread inserts 20 alerts at the top. Those with i of 0, 3, …, 18 (7 of them) are
    // removed again and the other 13 are redrawn.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 20; ++i) {
                auto alert = MakeAlert("T" + std::to_string(t) + "-" + std::to_string(i), true);
                model->Scheduler().Insert(0, alert);
                if (i % 3 == 0)
                    model->Scheduler().Remove(*alert);
                else
                    model->Scheduler().Redraw(*alert);
            }
        });
    for (auto& thread : threads)
        thread.join();
    // The tester checks every step; at the end the rows are the list.
    ASSERT_TRUE(
        Support::RunUntil([&] { return model->Alerts()->rowCount() == static_cast<int>(model->Scheduler().Count()); }));
    const auto snapshot = model->Scheduler().Snapshot();
    // Each row must hold the very same record as the scheduler at that index, not a copy with the
    // same content.
    for (size_t row = 0; row < snapshot.size(); ++row)
        EXPECT_EQ(model->Alerts()->Alerts()[row], snapshot[row]);
}

TEST_F(HomePageViewModelTest, ASoundedAlertsCardShowsItsNextTime)
{
    Start({MakeAlert("Water", true)});
    const std::string before = At(0, AlertListModel::NextAlertRole).toString().toStdString();
    // At 12:15 the alert sounds, so its card's next time moves on to 12:30.
    clock.Set(Support::At(2025, 6, 3, 12, 15, 0));
    ASSERT_TRUE(
        Support::RunUntil([&] { return At(0, AlertListModel::NextAlertRole).toString().toStdString() != before; }));
    EXPECT_NE(At(0, AlertListModel::NextAlertRole).toString().indexOf("12:30"), -1);
}

TEST_F(HomePageViewModelTest, UnknownAlertsChangeNothing)
{
    Start({MakeAlert("Water", true)});
    // An Id that matches no row leaves the list as it was.
    model->DeleteAlert("no such id");
    QCoreApplication::processEvents();
    EXPECT_EQ(model->Alerts()->rowCount(), 1);
}

TEST_F(HomePageViewModelTest, CreatedAlertsGoOnTopArmedSavedAndCounted)
{
    Start({});
    // Each new alert goes on top, so the one created last, Second, ends up in row 0 and first in
    // the file.
    for (const char* title : {"First", "Second"}) {
        model->AddNewAlert();
        ASSERT_FALSE(dialogs.empty());
        const auto dialog = dialogs.back();
        EXPECT_EQ(dialog.Title, "Create Alert");
        EXPECT_EQ(dialog.PrimaryButtonText, "Create Alert");
        dialog.Form->SetTitle(title);
        dialog.Form->SetIsEnabled(true);
        dialog.Form->SetStartSeconds(0);
        dialog.Form->SetEndSeconds(0);
        dialog.Form->SetIsTuesday(true);
        dialog.OnSave();
    }
    ASSERT_TRUE(Support::RunUntil([&] { return model->Alerts()->rowCount() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->HasAlerts());
    EXPECT_EQ(At(0, AlertListModel::TitleRole).toString(), "Second");
    EXPECT_EQ(At(1, AlertListModel::TitleRole).toString(), "First");
    // 12:15 is the next quarter hour after the fixed 12:07:30.
    EXPECT_NE(At(0, AlertListModel::NextAlertRole).toString().indexOf("12:15"), -1);
    for (const auto& alert : model->Scheduler().Snapshot())
        EXPECT_TRUE(alert->IsAlertTaskArmed()) << alert->Title();
    EXPECT_EQ(badges.back(), 2u);
    model->Scheduler().Flush();
    const std::string stored = Stored();
    EXPECT_LT(stored.find("Second"), stored.find("First"));
}

TEST_F(HomePageViewModelTest, EditingReplacesTheRecordInPlaceAndCancellingChangesNothing)
{
    Start({MakeAlert("Water", true), MakeAlert("Stretch", true), MakeAlert("Tea", true)});
    const auto stretch = model->Scheduler().Snapshot()[1];
    model->Scheduler().Flush();
    const std::string before = Stored();

    // Cancel: the dialog closes without its handler.
    model->EditAlert(IdAt(1));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].Title, "Edit Alert");
    EXPECT_EQ(dialogs[0].PrimaryButtonText, "Save Changes");
    EXPECT_EQ(dialogs[0].Form->Title(), "Stretch");
    dialogs[0].Form->SetTitle("Walk");
    // Dropping the dialog without calling OnSave is a cancel, so nothing is armed, renamed or
    // saved.
    dialogs.clear();
    QCoreApplication::processEvents();
    EXPECT_TRUE(stretch->IsAlertTaskArmed());
    EXPECT_EQ(IdAt(1).toStdString(), stretch->Id());
    model->Scheduler().Flush();
    EXPECT_EQ(Stored(), before);

    model->EditAlert(IdAt(1));
    ASSERT_EQ(dialogs.size(), 1u);
    dialogs[0].Form->SetTitle("Walk");
    dialogs[0].OnSave();
    ASSERT_TRUE(Support::RunUntil([&] { return At(1, AlertListModel::TitleRole).toString() == "Walk"; }));
    // Saving an edit swaps in a new record with a new Id at the same row, and both of the old
    // record's tasks are disarmed.
    EXPECT_NE(IdAt(1).toStdString(), stretch->Id());
    EXPECT_FALSE(stretch->IsAlertTaskArmed());
    EXPECT_FALSE(stretch->IsReminderTaskArmed());
    const auto walk = model->Scheduler().Snapshot()[1];
    EXPECT_TRUE(walk->IsAlertTaskArmed());
    model->Scheduler().Flush();
    const std::string after = Stored();
    EXPECT_LT(after.find("Water"), after.find("Walk"));
    EXPECT_LT(after.find("Walk"), after.find("Tea"));
    EXPECT_EQ(after.find("Stretch"), std::string::npos);

    // The new record's sounding still redraws its card.
    const QString next = At(1, AlertListModel::NextAlertRole).toString();
    clock.Set(Support::At(2025, 6, 3, 12, 15, 0));
    ASSERT_TRUE(Support::RunUntil([&] { return At(1, AlertListModel::NextAlertRole).toString() != next; }));
    EXPECT_NE(At(1, AlertListModel::NextAlertRole).toString().indexOf("12:30"), -1);
}

TEST_F(HomePageViewModelTest, NoFormOpensForAnUnknownAlertOrUnlistableSounds)
{
    Start({MakeAlert("Water", true)});
    model->EditAlert("no such id");
    EXPECT_TRUE(dialogs.empty());

    const std::filesystem::path sounds = AppUtils::GetUserSoundsPath();
    // With a plain file where the sounds folder should be, neither create nor edit opens a form.
    std::filesystem::remove(sounds);
    Support::WriteFile(sounds, "not a folder");
    model->AddNewAlert();
    model->EditAlert(IdAt(0));
    EXPECT_TRUE(dialogs.empty());
}

} // namespace
