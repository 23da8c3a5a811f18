// SPDX-License-Identifier: MIT
#include "AlertJson.h"
#include "AppUtils.h"
#include "DesktopUtils.h"
#include "FileSystemCalls.h"
#include "FileUtils.h"
#include "HomePageFixture.h"
#include "RunUntil.h"
#include "TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace Chimora;
using namespace std::chrono;
using Support::HomePageViewModelTest;
using Support::MakeAlert;

namespace {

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

// An alerts.json that cannot be read at start (a folder in its place, a file this user may not read) is never
// replaced: a new alert is told as not saved and does not stay on screen.
TEST_F(HomePageFileTest, NothingIsSavedOverAFileThatCouldNotBeRead)
{
    static std::string target;
    struct Case {
        const char* name;
        void (*plant)(const std::string& path);
    };
    const Case cases[] = {
        {"folder", [](const std::string& path) { std::filesystem::create_directories(path + "/inside"); }},
        {"unreadable_file",
         [](const std::string& path) {
             Support::WriteFile(path, "[]");
             target = path;
             FileUtils::SystemCalls().Open = [](const char* file, int flags, mode_t mode) {
                 if (target == file && !(flags & O_CREAT)) {
                     errno = EACCES;
                     return -1;
                 }
                 return ::open(file, flags, mode);
             };
         }},
    };
    for (const auto& c : cases) {
        Support::TempHome caseHome;
        messages.clear();
        dialogs.clear();
        const std::string path = AppUtils::GetDatabaseFile();
        c.plant(path);
        model = std::make_unique<HomePageViewModel>(timers);
        model->SetHooks({{}, {}, {}, [this](HomePageViewModel::AlertFormDialog d) { dialogs.push_back(d); }});
        model->Start();
        model->AddNewAlert();
        ASSERT_FALSE(dialogs.empty()) << c.name;
        dialogs.back().Form->SetTitle("New");
        dialogs.back().OnSave();
        model->Scheduler().Flush();
        ASSERT_TRUE(Support::RunUntil([&] { return !messages.empty(); })) << c.name;
        EXPECT_EQ(messages, std::vector<std::string>{"Oops: There was a problem updating the database."}) << c.name;
        ASSERT_TRUE(Support::RunUntil([&] {
            model->FileSync().Drain();
            return model->Alerts()->rowCount() == 0 && model->Scheduler().Count() == 0;
        })) << c.name;
        FileUtils::SystemCalls() = _saved;
        EXPECT_EQ(std::filesystem::is_directory(path), std::string(c.name) == "folder") << c.name;
        model.reset();
    }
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
