// SPDX-License-Identifier: MIT
#include "AlertDatabaseFixture.h"
#include "AppUtils.h"
#include "FileSystemCalls.h"
#include "FileUtils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Chimora;
using Support::AlertDatabaseTest;
using Support::ExampleAlert;
using Support::ExampleLine;

namespace {

// alerts.json kept in a synced folder and linked into the data folder: saves replace the synced file and the
// link keeps leading to it, and a change there is one the program reads.
TEST_F(AlertDatabaseTest, ALinkedFileIsSavedThroughTheLink)
{
    const fs::path synced = home.Path() / "Sync" / "alerts.json";
    fs::create_directories(synced.parent_path());
    fs::create_directories(home.AppFolder());
    Support::WriteFile(synced, "[]");
    fs::create_symlink(synced, File());
    EXPECT_TRUE(AppUtils::ReadDb().empty());

    AppUtils::WriteDb({ExampleAlert()});
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(Support::ReadFile(synced), ExampleLine);
    EXPECT_EQ(AlertJson::Write(AppUtils::ReadDb()), ExampleLine);
    EXPECT_TRUE(Support::FilesStartingWith(synced.parent_path(), ".alerts.json.").empty());

    // A save there cut short leaves its temporary file beside the target; the next start clears it, and only it.
    Support::WriteFile(synced.parent_path() / ".alerts.json.Ab12Cd", "half");
    Support::WriteFile(synced.parent_path() / ".notes.txt.Ab12Cd", "theirs");
    AppUtils::RemoveStaleTemporaryFiles();
    EXPECT_TRUE(Support::FilesStartingWith(synced.parent_path(), ".alerts.json.").empty());
    EXPECT_TRUE(fs::exists(synced.parent_path() / ".notes.txt.Ab12Cd"));
    EXPECT_EQ(Support::ReadFile(synced), ExampleLine);
}

// The system calls behind the file, made to fail one way or another for the life of the fixture.
class AlertDatabaseFault : public AlertDatabaseTest {
protected:
    ~AlertDatabaseFault() override { FileUtils::SystemCalls() = _saved; }
    static std::string& Target()
    {
        static std::string target;
        return target;
    }
    // A folder mounted read-only: nothing new can be made in it.
    static int ReadOnlyFolder(const char* path, int flags, mode_t mode)
    {
        if (flags & O_CREAT) {
            errno = EROFS;
            return -1;
        }
        return ::open(path, flags, mode);
    }
    // alerts.json is there, but this user may not read it.
    static int UnreadableFile(const char* path, int flags, mode_t mode)
    {
        if (Target() == path && !(flags & O_CREAT)) {
            errno = EACCES;
            return -1;
        }
        return ::open(path, flags, mode);
    }
    // The disk takes the first bytes of the save and is full from then on.
    static ssize_t FullHalfWay(int fd, const void* data, size_t size)
    {
        if (size > 16)
            return ::write(fd, data, 16);
        errno = ENOSPC;
        return -1;
    }

private:
    FileUtils::FileSystemCalls _saved = FileUtils::SystemCalls();
};

// A save that fails reaches its caller, leaves the file as it was, and the list last known on disk is still the
// one the file holds; a file that could not be read is never replaced by a save.
TEST_F(AlertDatabaseFault, FailedSavesReachTheCallerAndLeaveTheFile)
{
    struct Case {
        const char* name;
        void (*inject)(FileUtils::FileSystemCalls&);
        bool readFails;
    };
    const Case cases[] = {
        {"read_only_folder", [](FileUtils::FileSystemCalls& c) { c.Open = &ReadOnlyFolder; }, false},
        {"unreadable_file", [](FileUtils::FileSystemCalls& c) { c.Open = &UnreadableFile; }, true},
        {"disk_full_half_way", [](FileUtils::FileSystemCalls& c) { c.Write = &FullHalfWay; }, false},
    };
    const auto saved = FileUtils::SystemCalls();
    Target() = File().string();
    for (const auto& c : cases) {
        Support::CapturedLog caseLog;
        Store(ExampleLine);
        c.inject(FileUtils::SystemCalls());
        const auto read = AppUtils::ReadDatabase();
        EXPECT_EQ(read.Failed(), c.readFails) << c.name;
        EXPECT_EQ(read.alerts.size(), c.readFails ? 0u : 1u) << c.name;

        auto changed = ExampleAlert();
        changed->SetTitle("Changed");
        EXPECT_THROW(AppUtils::WriteDb({changed, ExampleAlert()}), std::exception) << c.name;
        EXPECT_EQ(caseLog.CountContaining("ERR Unable to write alerts json file: " + File().string()), 1u) << c.name;
        FileUtils::SystemCalls() = saved;
        EXPECT_EQ(Support::ReadFile(File()), ExampleLine) << c.name;
        EXPECT_EQ(AlertJson::Write(AppUtils::KnownDatabase()), c.readFails ? "[]" : ExampleLine) << c.name;
        EXPECT_TRUE(Support::FilesStartingWith(home.AppFolder(), ".alerts.json.").empty()) << c.name;
    }
}

// Card actions find an alert by its Id: every alert after the first with a given Id gets a fresh one, the file
// is saved once so, and reading it again finds nothing more to mend.
TEST_F(AlertDatabaseTest, DuplicateIdsGetFreshOnesAndTheFileIsSavedOnce)
{
    struct Case {
        const char* name;
        std::vector<std::optional<std::string>> ids;
        size_t renamed;
    };
    const Case cases[] = {
        {"second_of_two", {"a", "a", "b"}, 1}, {"three_alike", {"a", "a", "a"}, 2},
        {"apart", {"a", "b", "a"}, 1},         {"two_nulls", {std::nullopt, std::nullopt}, 1},
        {"all_distinct", {"a", "b", "c"}, 0},
    };
    for (const auto& c : cases) {
        Support::CapturedLog caseLog;
        AlertJson::AlertList stored;
        for (size_t i = 0; i < c.ids.size(); ++i) {
            auto alert = ExampleAlert();
            alert->SetId(c.ids[i]);
            alert->SetTitle("T" + std::to_string(i));
            stored.push_back(alert);
        }
        const std::string before = AlertJson::Write(stored);
        Store(before);

        const auto alerts = AppUtils::ReadDb();
        ASSERT_EQ(alerts.size(), c.ids.size()) << c.name;
        std::set<std::string> ids;
        for (size_t i = 0; i < alerts.size(); ++i) {
            ids.insert(alerts[i]->Id());
            EXPECT_EQ(alerts[i]->Title(), "T" + std::to_string(i)) << c.name;
        }
        EXPECT_EQ(ids.size(), alerts.size()) << c.name;
        EXPECT_EQ(alerts[0]->IdValue(), c.ids[0]) << c.name << ": the first keeps its Id";
        EXPECT_EQ(caseLog.CountContaining("WRN Alert "), c.renamed) << c.name;
        EXPECT_EQ(Support::ReadFile(File()), c.renamed ? AlertJson::Write(alerts) : before) << c.name;

        Support::CapturedLog again;
        EXPECT_EQ(AlertJson::Write(AppUtils::ReadDb()), AlertJson::Write(alerts)) << c.name;
        EXPECT_EQ(again.CountContaining("WRN"), 0u) << c.name;
    }
}

// Only a change made by someone else is a change: the program's own saves are not, a rewrite with other bytes is,
// and so is a file removed or damaged; each is read once.
TEST_F(AlertDatabaseTest, ChangesByOthersAreToldFromOwnSaves)
{
    AppUtils::WriteDb({ExampleAlert()});
    EXPECT_FALSE(AppUtils::ReadDatabaseIfChanged().has_value());

    auto other = ExampleAlert();
    other->SetTitle("Edited by hand");
    Store(AlertJson::Write({other, ExampleAlert()}));
    auto read = AppUtils::ReadDatabaseIfChanged();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->alerts.size(), 2u);
    EXPECT_EQ(read->alerts[0]->Title(), "Edited by hand");
    EXPECT_FALSE(AppUtils::ReadDatabaseIfChanged().has_value());

    Store("[{\"Title\":");
    read = AppUtils::ReadDatabaseIfChanged();
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->Failed());
    ASSERT_TRUE(read->keptCopy);
    EXPECT_EQ(Support::ReadFile(*read->keptCopy), "[{\"Title\":");
    EXPECT_FALSE(AppUtils::ReadDatabaseIfChanged().has_value());
    // What the list was before the damage is still what a failed save goes back to.
    EXPECT_EQ(AppUtils::KnownDatabase().size(), 2u);

    fs::remove(File());
    read = AppUtils::ReadDatabaseIfChanged();
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->Failed());
    EXPECT_TRUE(read->alerts.empty());
}

} // namespace
