// SPDX-License-Identifier: MIT
#include "HomePageViewModel.h"
#include "AlertFormModel.h"
#include "AlertJson.h"
#include "AppUtils.h"
#include "DesktopUtils.h"
#include "FakeClock.h"
#include "FileSystemCalls.h"
#include "FileUtils.h"
#include "RunUntil.h"
#include "SoundLibrary.h"
#include "TestSupport.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace Chimora;
using namespace std::chrono;
using Support::At;

namespace {

std::shared_ptr<AlertItem> MakeAlert(const std::string& title, bool enabled)
{
    auto alert = std::make_shared<AlertItem>();
    alert->SetId(AlertItem::NewId());
    alert->SetTitle(title);
    alert->SetStartTime(hours(8));
    alert->SetEndTime(hours(17));
    alert->SetAlertInterval(900);
    alert->SetIsEnabled(enabled);
    for (int day = 1; day <= 5; ++day)
        alert->GetDay(day).SetIsEnabled(true);
    return alert;
}

class HomePageViewModelTest : public testing::Test {
protected:
    void Start(const AlertJson::AlertList& stored)
    {
        AppUtils::WriteDb(stored);
        model = std::make_unique<HomePageViewModel>(timers);
        tester = std::make_unique<QAbstractItemModelTester>(model->Alerts(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        model->SetHooks({[this](const auto& alerts) { badges.push_back(alerts.size()); },
                         [this](const auto& alerts) { trays.push_back(alerts.size()); },
                         [this](std::function<void()> onDelete) {
                             if (confirm)
                                 onDelete();
                         },
                         [this](HomePageViewModel::AlertFormDialog dialog) { dialogs.push_back(std::move(dialog)); }});
        model->Start();
        ASSERT_TRUE(Support::RunUntil([&] { return model->Alerts()->rowCount() == static_cast<int>(stored.size()); }));
        QCoreApplication::processEvents();
    }

    QString IdAt(int row) const
    {
        return model->Alerts()->data(model->Alerts()->index(row), AlertListModel::IdRole).toString();
    }
    QVariant At(int row, int role) const { return model->Alerts()->data(model->Alerts()->index(row), role); }
    std::string Stored() const { return Support::ReadFile(AppUtils::GetDatabaseFile()); }

    void TearDown() override
    {
        tester.reset();
        model.reset();
        timers.Stop();
    }

    Support::TempHome home;
    Support::FakeClock clock{Support::At(2025, 6, 3, 12, 7, 30)}; // a Tuesday
    TimerService timers;
    std::unique_ptr<HomePageViewModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::vector<size_t> badges;
    std::vector<size_t> trays;
    bool confirm = true;
    // The create and edit dialogs asked for; a test confirms one by running its OnSave, cancels it by not.
    std::vector<HomePageViewModel::AlertFormDialog> dialogs;
};

TEST_F(HomePageViewModelTest, LoadsArmsAndHandsTheListOn)
{
    Start({MakeAlert("Water", true), MakeAlert("Stretch", false)});
    EXPECT_TRUE(model->HasAlerts());
    EXPECT_EQ(At(0, AlertListModel::TitleRole).toString(), "Water");
    EXPECT_EQ(At(1, AlertListModel::AlertOpacityRole).toDouble(), 0.5);
    EXPECT_EQ(At(0, AlertListModel::SundayOpacityRole).toDouble(), 0.15);
    EXPECT_EQ(At(0, AlertListModel::SundayOpacityRole + 1).toDouble(), 1.0);
    EXPECT_TRUE(model->Scheduler().Snapshot()[0]->IsAlertTaskArmed());
    EXPECT_FALSE(model->Scheduler().Snapshot()[1]->IsAlertTaskArmed());
    // The badge is handed on before the tray every time, both with the whole list.
    ASSERT_FALSE(badges.empty());
    EXPECT_EQ(badges, trays);
    EXPECT_EQ(badges.back(), 2u);
}

TEST_F(HomePageViewModelTest, AnEmptyDatabaseShowsTheEmptyStateAndStillTicks)
{
    Start({});
    EXPECT_FALSE(model->HasAlerts());
    EXPECT_EQ(badges.back(), 0u);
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
    EXPECT_EQ(IdAt(0), id);
}

TEST_F(HomePageViewModelTest, DeleteRemovesOnlyWhenConfirmed)
{
    Start({MakeAlert("Water", true), MakeAlert("Stretch", true)});
    const auto water = model->Scheduler().Snapshot()[0];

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
    for (size_t row = 0; row < snapshot.size(); ++row)
        EXPECT_EQ(model->Alerts()->Alerts()[row], snapshot[row]);
}

TEST_F(HomePageViewModelTest, ASoundedAlertsCardShowsItsNextTime)
{
    Start({MakeAlert("Water", true)});
    const std::string before = At(0, AlertListModel::NextAlertRole).toString().toStdString();
    clock.Set(Support::At(2025, 6, 3, 12, 15, 0));
    ASSERT_TRUE(
        Support::RunUntil([&] { return At(0, AlertListModel::NextAlertRole).toString().toStdString() != before; }));
    EXPECT_NE(At(0, AlertListModel::NextAlertRole).toString().indexOf("12:30"), -1);
}

TEST_F(HomePageViewModelTest, UnknownAlertsChangeNothing)
{
    Start({MakeAlert("Water", true)});
    model->DeleteAlert("no such id");
    QCoreApplication::processEvents();
    EXPECT_EQ(model->Alerts()->rowCount(), 1);
}

TEST_F(HomePageViewModelTest, CreatedAlertsGoOnTopArmedSavedAndCounted)
{
    Start({});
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
    std::filesystem::remove(sounds);
    Support::WriteFile(sounds, "not a folder");
    model->AddNewAlert();
    model->EditAlert(IdAt(0));
    EXPECT_TRUE(dialogs.empty());
}

// The list on screen, title by title, and the list in alerts.json.
std::vector<std::string> Titles(const AlertJson::AlertList& alerts)
{
    std::vector<std::string> titles;
    for (const auto& alert : alerts)
        titles.push_back(alert->Title() + (alert->IsEnabled() ? "" : " (off)"));
    return titles;
}

class HomePageFileTest : public HomePageViewModelTest {
protected:
    void SetUp() override
    {
        DesktopUtils::SetMessagePresenter([this](const std::string& title, const std::string& text, auto done) {
            messages.push_back(title + ": " + text);
            done();
        });
    }
    void TearDown() override
    {
        FileUtils::SystemCalls() = _saved;
        HomePageViewModelTest::TearDown();
        DesktopUtils::SetMessagePresenter(nullptr);
    }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> titles;
        for (int row = 0; row < model->Alerts()->rowCount(); ++row)
            titles.push_back(At(row, AlertListModel::TitleRole).toString().toStdString() +
                             (At(row, AlertListModel::IsEnabledRole).toBool() ? "" : " (off)"));
        return titles;
    }
    std::vector<std::string> OnDisk() const { return Titles(AlertJson::Read(std::string_view(Stored()))); }
    // Until the rows are the file (after every save, roll-back and reload so far).
    bool ScreenMatchesFile()
    {
        return Support::RunUntil([&] {
            model->Scheduler().Flush();
            model->FileSync().Drain();
            return Shown() == OnDisk() && Titles(model->Scheduler().Snapshot()) == OnDisk();
        });
    }
    // Another program replaces alerts.json, as an editor or a sync tool does.
    void WriteAsAnotherProgram(const AlertJson::AlertList& alerts, bool atomically)
    {
        const std::string path = AppUtils::GetDatabaseFile();
        const std::string text = AlertJson::Write(alerts);
        if (atomically) {
            Support::WriteFile(path + ".other", text);
            std::filesystem::rename(path + ".other", path);
        } else {
            Support::WriteFile(path, text);
        }
    }

    std::vector<std::string> messages;
    FileUtils::FileSystemCalls _saved = FileUtils::SystemCalls();
};

ssize_t DiskFullHalfWay(int fd, const void* data, size_t size)
{
    if (size > 16)
        return ::write(fd, data, 16);
    errno = ENOSPC;
    return -1;
}

int ReadOnlyFolder(const char* path, int flags, mode_t mode)
{
    if (flags & O_CREAT) {
        errno = EROFS;
        return -1;
    }
    return ::open(path, flags, mode);
}

// A change that cannot be saved is told ("Oops" / "There was a problem updating the database.") and does not
// stay on screen: the list goes back to what the file holds, for every command and every way a save fails.
TEST_F(HomePageFileTest, AChangeThatCannotBeSavedIsToldAndUndone)
{
    struct Fault {
        const char* name;
        void (*inject)(FileUtils::FileSystemCalls&);
    };
    const Fault faults[] = {
        {"disk_full_half_way", [](FileUtils::FileSystemCalls& c) { c.Write = &DiskFullHalfWay; }},
        {"read_only_folder", [](FileUtils::FileSystemCalls& c) { c.Open = &ReadOnlyFolder; }},
    };
    struct Command {
        const char* name;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"create",
         [this] {
             model->AddNewAlert();
             ASSERT_FALSE(dialogs.empty());
             dialogs.back().Form->SetTitle("New");
             dialogs.back().OnSave();
         }},
        {"edit",
         [this] {
             model->EditAlert(IdAt(1));
             ASSERT_FALSE(dialogs.empty());
             dialogs.back().Form->SetTitle("Renamed");
             dialogs.back().OnSave();
         }},
        {"switch_off",
         [this] {
             model->ToggleEnabled(IdAt(0));
             model->WaitForToggles();
         }},
        {"delete", [this] { model->DeleteAlert(IdAt(0)); }},
    };
    Start({MakeAlert("Water", true), MakeAlert("Stretch", true)});
    const std::vector<std::string> before = {"Water", "Stretch"};
    for (const auto& fault : faults) {
        for (const auto& command : commands) {
            const std::string name = std::string(fault.name) + "/" + command.name;
            messages.clear();
            dialogs.clear();
            fault.inject(FileUtils::SystemCalls());
            command.run();
            model->Scheduler().Flush();
            FileUtils::SystemCalls() = _saved;
            ASSERT_TRUE(Support::RunUntil([&] { return !messages.empty(); })) << name;
            EXPECT_EQ(messages, std::vector<std::string>{"Oops: There was a problem updating the database."}) << name;
            EXPECT_TRUE(ScreenMatchesFile()) << name;
            EXPECT_EQ(Shown(), before) << name;
            EXPECT_EQ(OnDisk(), before) << name;
            // What is back on screen is armed as before.
            for (const auto& alert : model->Scheduler().Snapshot())
                EXPECT_TRUE(alert->IsAlertTaskArmed()) << name << ": " << alert->Title();
        }
    }
    // Once the disk takes saves again, a command goes through.
    messages.clear();
    model->ToggleEnabled(IdAt(0));
    model->WaitForToggles();
    EXPECT_TRUE(ScreenMatchesFile());
    EXPECT_EQ(OnDisk(), (std::vector<std::string>{"Water (off)", "Stretch"}));
    EXPECT_TRUE(messages.empty());
}

// Another program, a sync tool or a hand edit changes alerts.json: within a second the list on screen is the
// file, however it was written; the program's own saves are never read back as someone else's.
TEST_F(HomePageFileTest, TheListFollowsChangesOthersMakeToTheFile)
{
    Support::CapturedLog log;
    Start({MakeAlert("Water", true), MakeAlert("Stretch", true), MakeAlert("Tea", true)});
    auto snapshot = model->Scheduler().Snapshot();
    const auto water = snapshot[0];
    const auto tea = snapshot[2];

    // Moved, changed, removed and added at once, saved atomically: the unchanged record keeps its waits.
    auto stretchOff = MakeAlert("Stretch", false);
    stretchOff->SetId(snapshot[1]->Id());
    auto teaCopy = AlertJson::Read(std::string_view(AlertJson::Write({tea})));
    WriteAsAnotherProgram({teaCopy[0], MakeAlert("Walk", true), stretchOff}, true);
    ASSERT_TRUE(Support::RunUntil([&] { return Shown() == std::vector<std::string>{"Tea", "Walk", "Stretch (off)"}; }));
    EXPECT_EQ(model->Scheduler().Snapshot()[0], tea);
    EXPECT_TRUE(tea->IsAlertTaskArmed());
    EXPECT_TRUE(model->Scheduler().Snapshot()[1]->IsAlertTaskArmed());
    EXPECT_FALSE(model->Scheduler().Snapshot()[2]->IsAlertTaskArmed());
    EXPECT_FALSE(water->IsAlertTaskArmed()); // gone from the file, so silent
    EXPECT_EQ(badges.back(), 3u);

    // Written in place, as a hand edit saves.
    WriteAsAnotherProgram({MakeAlert("Only", true)}, false);
    ASSERT_TRUE(Support::RunUntil([&] { return Shown() == std::vector<std::string>{"Only"}; }));

    // The program's own saves are no change by another.
    const size_t reloads = log.CountContaining("alerts.json was changed by another program");
    EXPECT_EQ(reloads, 2u);
    model->ToggleEnabled(IdAt(0));
    model->WaitForToggles();
    EXPECT_TRUE(ScreenMatchesFile());
    std::this_thread::sleep_for(milliseconds(600));
    model->FileSync().Drain();
    EXPECT_EQ(log.CountContaining("alerts.json was changed by another program"), reloads);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Only (off)"});

    // Removed: nothing is left on screen.
    std::filesystem::remove(AppUtils::GetDatabaseFile());
    ASSERT_TRUE(Support::RunUntil([&] { return model->Alerts()->rowCount() == 0; }));
    EXPECT_FALSE(model->HasAlerts());
}

// Two alerts stored with one Id: each card's actions act on its own alert.
TEST_F(HomePageFileTest, CardsOfAlertsStoredWithOneIdActOnTheirOwnAlert)
{
    auto water = MakeAlert("Water", true);
    auto stretch = MakeAlert("Stretch", true);
    stretch->SetId(water->Id());
    Start({water, stretch});
    EXPECT_NE(IdAt(0), IdAt(1));
    model->ToggleEnabled(IdAt(1));
    model->WaitForToggles();
    EXPECT_TRUE(ScreenMatchesFile());
    EXPECT_EQ(OnDisk(), (std::vector<std::string>{"Water", "Stretch (off)"}));
    model->DeleteAlert(IdAt(1));
    EXPECT_TRUE(ScreenMatchesFile());
    EXPECT_EQ(OnDisk(), std::vector<std::string>{"Water"});
}

// A damaged alerts.json is told on the page with the name of the copy kept of it, at start and when another
// program damages it; the bar's button shows the data folder, and closed, it stays closed for that copy.
TEST_F(HomePageFileTest, ADamagedFileIsToldUntilClosed)
{
    std::vector<QString> opened;
    Support::WriteFile(AppUtils::GetDatabaseFile(), "[{\"Title\":");
    model = std::make_unique<HomePageViewModel>(timers);
    model->SetFolderOpener([&](const QString& folder) { opened.push_back(folder); });
    model->Start();
    QCoreApplication::processEvents();
    const auto copies = Support::FilesStartingWith(home.AppFolder(), "alerts.json.unreadable-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(model->DamagedFileCopy().toStdString(), copies[0].filename().string());
    EXPECT_FALSE(model->HasAlerts());

    model->OpenDataFolder();
    EXPECT_EQ(opened, std::vector<QString>{QString::fromStdString(home.AppFolder().string())});

    QSignalSpy changed(model.get(), &HomePageViewModel::DamagedFileCopyChanged);
    model->DismissDamagedFile();
    EXPECT_TRUE(model->DamagedFileCopy().isEmpty());
    EXPECT_EQ(changed.count(), 1);
    model->Scheduler().Flush();
    model->FileSync().Drain();
    // The next start has nothing to tell: the copy keeps the damaged text, the file the list shown.
    model.reset();
    model = std::make_unique<HomePageViewModel>(timers);
    model->SetHooks({{}, {}, {}, [this](HomePageViewModel::AlertFormDialog dialog) { dialogs.push_back(dialog); }});
    model->Start();
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->DamagedFileCopy().isEmpty());
    EXPECT_EQ(Support::ReadFile(copies[0]), "[{\"Title\":");

    // Damaged while running: told, and the alerts shown stay.
    model->AddNewAlert();
    ASSERT_FALSE(dialogs.empty());
    dialogs.back().Form->SetTitle("Kept");
    dialogs.back().OnSave();
    model->Scheduler().Flush();
    Support::WriteFile(AppUtils::GetDatabaseFile(), "not json");
    ASSERT_TRUE(Support::RunUntil([&] { return !model->DamagedFileCopy().isEmpty(); }));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Kept (off)"}); // a new form starts switched off
    EXPECT_EQ(Support::FilesStartingWith(home.AppFolder(), "alerts.json.unreadable-").size(), 2u);
}

} // namespace
