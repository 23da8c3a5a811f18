// SPDX-License-Identifier: MIT
#include "RestoreService.h"
#include "FileUtils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Chimora;
using namespace std::chrono_literals;

namespace {

TEST(RestoreFile, NameAndContent)
{
    // The two expectations require the name to be lowercased with spaces turned into hyphens, so
    // "My App" becomes "restore-my-app.txt".
    EXPECT_EQ(FileUtils::MakeRestoreFileName("My App"), "restore-my-app.txt");
    EXPECT_EQ(FileUtils::MakeRestoreFileName("chimora"), "restore-chimora.txt");

    // The restore file is expected in the temporary home's run folder, so the home and the log
    // capture must exist before CreateRestoreTempFile runs.
    Support::TempHome home;
    Support::CapturedLog log;
    FileUtils::CreateRestoreTempFile();
    const auto path = home.Path() / "run" / FileUtils::GetRestoreTempFileName();
    EXPECT_EQ(Support::ReadFile(path), "Temp file to un-minimize the application from another process.");
    // Each message must appear exactly once, so a second write or a retry would show up as a count
    // of two.
    EXPECT_EQ(log.Count("DBG Writing restore file " + path.string()), 1u);
    EXPECT_EQ(log.Count("DBG Restore log file written"), 1u);
}

TEST(RestoreFile, FailureIsLoggedAndSwallowed)
{
    Support::TempHome home;
    Support::CapturedLog log;
    // A directory with a child in it sits where the restore file should go, so writing the file
    // must fail. The test then only needs the call to return normally and log one error.
    fs::create_directories(home.Path() / "run" / FileUtils::GetRestoreTempFileName() / "blocker");
    FileUtils::CreateRestoreTempFile();
    EXPECT_EQ(log.Count("ERR Failed to create restore window file"), 1u);
}

// Every RestoreFileCreated event is recorded under mutex and signalled through changed, so a test
// can wait for a given number of events.
class RestoreServiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The handler runs on whichever thread the service raises events from. Comparing that
        // thread with testThread shows whether any event ever ran on the test thread.
        service.RestoreFileCreated.Subscribe([this](RestoreService&, const std::string& path) {
            std::lock_guard lock(mutex);
            paths.push_back(path);
            onUiThread = onUiThread || std::this_thread::get_id() == testThread;
            changed.notify_all();
        });
    }

    // Returns false if fewer than count events arrived within timeout. The predicate also covers
    // events that came before the wait began, and spurious wakeups.
    bool WaitForEvents(size_t count, std::chrono::milliseconds timeout = 5s)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return paths.size() >= count; });
    }

    fs::path RestorePath() const { return home.Path() / "run" / FileUtils::GetRestoreTempFileName(); }

    Support::TempHome home;
    Support::CapturedLog log;
    // home and log are declared before service, so they are built before it and destroyed after
    // it. The 300 ms is the delay after which the tests below see the file removed.
    RestoreService service{300ms};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> paths;
    bool onUiThread = false;
    // Set when the fixture is constructed, which gtest does on the thread that runs the test.
    std::thread::id testThread = std::this_thread::get_id();
};

TEST_F(RestoreServiceTest, StaleFileIsRemovedAndRaisesNothing)
{
    // A file that exists before watching starts counts as stale. StartWatching must delete it and
    // raise nothing, so the 200 ms wait is expected to time out.
    FileUtils::CreateRestoreTempFile();
    service.StartWatching();
    EXPECT_FALSE(fs::exists(RestorePath()));
    EXPECT_EQ(log.Count("DBG Watching " + RestorePath().string()), 1u);
    EXPECT_FALSE(WaitForEvents(1, 200ms));
}

TEST_F(RestoreServiceTest, OneEventPerCreationOffTheCallingThread)
{
    service.StartWatching();
    FileUtils::CreateRestoreTempFile();
    FileUtils::CreateRestoreTempFile(); // a rewrite before the file is deleted is no new request
    // Two writes before the deletion must produce exactly one event.
    ASSERT_TRUE(WaitForEvents(1));
    EXPECT_EQ(paths[0], RestorePath().string());

    // The file goes away after the delay; the next start is a new request.
    for (int i = 0; i < 100 && fs::exists(RestorePath()); ++i)
        std::this_thread::sleep_for(20ms);
    // The polling loop gives the service up to 100 × 20 ms = 2 s to delete the file after its 300
    // ms delay.
    EXPECT_FALSE(fs::exists(RestorePath()));
    {
        std::lock_guard lock(mutex);
        // The count is still one after the deletion, so removing the file raises no event.
        EXPECT_EQ(paths.size(), 1u);
    }
    FileUtils::CreateRestoreTempFile();
    ASSERT_TRUE(WaitForEvents(2));
    // This stays false only if no event was handled on the test thread.
    EXPECT_FALSE(onUiThread);
}

TEST_F(RestoreServiceTest, AFailingHandlerDoesNotEndTheWatch)
{
    // exchange returns false only on the first call, so only the first event throws and later ones
    // pass quietly.
    std::atomic<bool> thrown{false};
    service.RestoreFileCreated.Subscribe([&](RestoreService&, const std::string&) {
        if (!thrown.exchange(true))
            throw std::runtime_error("handler broke");
    });
    service.StartWatching();
    FileUtils::CreateRestoreTempFile();
    ASSERT_TRUE(WaitForEvents(1));
    for (int i = 0; i < 100 && fs::exists(RestorePath()); ++i)
        std::this_thread::sleep_for(20ms);
    FileUtils::CreateRestoreTempFile();
    // The second creation is still seen, so the first handler's exception must not end the watch;
    // it is logged exactly once.
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(log.Count("ERR A restore file handler failed"), 1u);
}

// Makes the entries of a folder impossible to remove, for root too, while it lives.
class UndeletableEntries {
public:
    // For a non-root user, mode 0500 removes write permission from the folder, which stops its
    // entries from being removed. Root ignores permissions, so for root the folder's immutable
    // inode flag is set through ioctl instead.
    explicit UndeletableEntries(const fs::path& folder) : _folder(folder)
    {
        if (::geteuid() != 0) {
            _ok = ::chmod(folder.c_str(), 0500) == 0;
            return;
        }
        _fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        // _ok needs both the open and the read of the current flags to succeed. The immutable bit
        // is then ORed in, so the folder's other flags are kept.
        _ok = _fd >= 0 && ::ioctl(_fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags |= FS_IMMUTABLE_FL;
        _ok = _ok && ::ioctl(_fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // Undoes whichever method the constructor used. A valid _fd means the immutable flag was set;
    // otherwise mode 0700 is restored so the folder's entries can be removed again.
    ~UndeletableEntries()
    {
        if (_fd >= 0) {
            int flags = 0;
            ::ioctl(_fd, FS_IOC_GETFLAGS, &flags);
            // Clears only the immutable bit and writes the remaining flags back unchanged.
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(_fd, FS_IOC_SETFLAGS, &flags);
            ::close(_fd);
        } else {
            ::chmod(_folder.c_str(), 0700);
        }
    }
    bool Ok() const { return _ok; }

private:
    fs::path _folder;
    int _fd = -1;
    bool _ok = false;
};

TEST_F(RestoreServiceTest, AnUndeletableLinkLoopAtTheRestorePathIsLoggedNotFatal)
{
    // The link points at itself, so following it always fails with a loop error. The guard keeps
    // the service from deleting it, so the service's handling of an existing file fails at start.
    fs::create_symlink(RestorePath(), RestorePath());
    UndeletableEntries guard(RestorePath().parent_path());
    if (!guard.Ok())
        GTEST_SKIP() << "this file system cannot keep a folder's entries from being removed";
    // StartWatching must log the failure once and still start watching instead of throwing. Stop
    // then ends the watch.
    service.StartWatching();
    service.Stop();
    EXPECT_EQ(log.Count("ERR Error creating existing watch file"), 1u);
    EXPECT_EQ(log.Count("DBG Watching " + RestorePath().string()), 1u);
}

TEST(RuntimeFolder, FallsBackToAPrivateFolderOfOurOwnAndRefusesAnyOther)
{
    struct Case {
        const char* name;
        std::optional<std::string> runtime; // a folder in the home folder, or unset
        void (*plant)(const fs::path& fallback);
        const char* problem; // none when the private folder is used
    };
    // The first three cases reach the fallback folder because XDG_RUNTIME_DIR is unset, open to
    // others, or relative. The others plant something at the fallback path first.
    const Case cases[] = {
        {"runtime_dir_unset", std::nullopt, nullptr, nullptr},
        {"runtime_dir_open_to_others", "open", nullptr, nullptr},
        {"runtime_dir_relative", "run", nullptr, nullptr},
        {"existing_private_folder", std::nullopt, [](const fs::path& f) { ::mkdir(f.c_str(), 0700); }, nullptr},
        {"planted_link", std::nullopt,
         [](const fs::path& f) {
             fs::create_directories(f.parent_path() / "elsewhere");
             ::chmod((f.parent_path() / "elsewhere").c_str(), 0700);
             fs::create_symlink(f.parent_path() / "elsewhere", f);
         },
         "it is a symbolic link"},
        {"planted_file", std::nullopt, [](const fs::path& f) { Support::WriteFile(f, ""); }, "it is not a folder"},
        {"folder_open_to_others", std::nullopt,
         [](const fs::path& f) { ::mkdir(f.c_str(), 0777), ::chmod(f.c_str(), 0777); },
         "other users have access to it"},
        {"folder_of_another_user", std::nullopt,
         [](const fs::path& f) { ::mkdir(f.c_str(), 0700), ::chown(f.c_str(), 65534, 65534); },
         "it belongs to user 65534"},
    };
    for (const auto& c : cases) {
        if (std::string(c.name) == "folder_of_another_user" && ::geteuid() != 0)
            continue; // only root can give a folder away
        Support::TempHome home;
        Support::CapturedLog log;
        Support::ScopedEnvironment environment;
        const fs::path temp = home.Path() / "tmp";
        fs::create_directories(temp);
        fs::create_directories(home.Path() / "open");
        environment.Set("TMPDIR", temp.string());
        std::optional<std::string> runtime = c.runtime;
        // "run" stays relative to exercise the relative case; every other value is made absolute
        // under the home folder.
        if (runtime && *runtime != "run") // "run" stays relative
            runtime = (home.Path() / *runtime).string();
        environment.Set("XDG_RUNTIME_DIR", runtime);
        // For effective user 1000 this is tmp/chimora-1000.
        const fs::path fallback = temp / ("chimora-" + std::to_string(::geteuid()));
        if (c.plant)
            c.plant(fallback);

        // When accepted, the folder must be a real directory (lstat does not follow links) with
        // mode exactly 0700. The restore file must land in it, not directly in TMPDIR.
        if (!c.problem) {
            EXPECT_EQ(FileUtils::GetUserTempFolder(), fallback) << c.name;
            struct stat info {};
            EXPECT_EQ(::lstat(fallback.c_str(), &info), 0) << c.name;
            EXPECT_TRUE(S_ISDIR(info.st_mode)) << c.name;
            EXPECT_EQ(info.st_mode & 0777, 0700u) << c.name;
            FileUtils::CreateRestoreTempFile();
            EXPECT_TRUE(fs::is_regular_file(fallback / FileUtils::GetRestoreTempFileName())) << c.name;
            EXPECT_FALSE(fs::exists(temp / FileUtils::GetRestoreTempFileName())) << c.name;
        } else {
            // When refused, the call throws and logs the reason once with the full fallback path.
            // CreateRestoreTempFile catches that failure and logs its own error.
            EXPECT_THROW(FileUtils::GetUserTempFolder(), std::runtime_error) << c.name;
            EXPECT_EQ(log.Count("ERR Refusing the runtime folder " + fallback.string() + ": " + c.problem), 1u)
                << c.name;
            FileUtils::CreateRestoreTempFile(); // the hand-over fails, logged, and plants nothing
            EXPECT_EQ(log.Count("ERR Failed to create restore window file"), 1u) << c.name;
            EXPECT_FALSE(fs::exists(temp / FileUtils::GetRestoreTempFileName())) << c.name;
        }
    }
}

TEST(RestoreService, StopDuringTheWaitReturnsWithoutDeleting)
{
    Support::TempHome home;
    // The delay is one hour, so the test blocks that long unless Stop interrupts the wait.
    RestoreService service(std::chrono::hours(1));
    std::atomic<int> events{0};
    service.RestoreFileCreated.Subscribe([&](RestoreService&, const std::string&) { ++events; });
    service.StartWatching();
    FileUtils::CreateRestoreTempFile();
    // Polls up to 250 × 20 ms = 5 s for the event.
    for (int i = 0; i < 250 && events == 0; ++i)
        std::this_thread::sleep_for(20ms);
    ASSERT_EQ(events, 1);
    service.Stop(); // would hang for the hour if the wait ignored it
    // The file survives because Stop ended the wait before the deletion was due.
    EXPECT_TRUE(fs::exists(home.Path() / "run" / FileUtils::GetRestoreTempFileName()));
}

} // namespace
