#include "FileUtils.h"
#include "RestoreService.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

namespace fs = std::filesystem;
using namespace Chimora;
using namespace std::chrono_literals;

namespace {

TEST(RestoreFile, NameAndContent)
{
    EXPECT_EQ(FileUtils::MakeRestoreFileName("My App"), "restore-my-app.txt");
    EXPECT_EQ(FileUtils::MakeRestoreFileName("chimora"), "restore-chimora.txt");

    Support::TempHome home;
    Support::CapturedLog log;
    FileUtils::CreateRestoreTempFile();
    const auto path = home.Path() / "run" / FileUtils::GetRestoreTempFileName();
    EXPECT_EQ(Support::ReadFile(path), "Temp file to un-minimize the application from another process.");
    EXPECT_EQ(log.Count("DBG Writing restore file " + path.string()), 1u);
    EXPECT_EQ(log.Count("DBG Restore log file written"), 1u);
}

TEST(RestoreFile, FailureIsLoggedAndSwallowed)
{
    Support::TempHome home;
    Support::CapturedLog log;
    fs::create_directories(home.Path() / "run" / FileUtils::GetRestoreTempFileName() / "blocker");
    FileUtils::CreateRestoreTempFile();
    EXPECT_EQ(log.Count("ERR Failed to create restore window file"), 1u);
}

class RestoreServiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        service.RestoreFileCreated.Subscribe([this](RestoreService&, const std::string& path) {
            std::lock_guard lock(mutex);
            paths.push_back(path);
            onUiThread = onUiThread || std::this_thread::get_id() == testThread;
            changed.notify_all();
        });
    }

    bool WaitForEvents(size_t count, std::chrono::milliseconds timeout = 5s)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return paths.size() >= count; });
    }

    fs::path RestorePath() const { return home.Path() / "run" / FileUtils::GetRestoreTempFileName(); }

    Support::TempHome home;
    Support::CapturedLog log;
    RestoreService service{300ms};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> paths;
    bool onUiThread = false;
    std::thread::id testThread = std::this_thread::get_id();
};

TEST_F(RestoreServiceTest, StaleFileIsRemovedAndRaisesNothing)
{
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
    ASSERT_TRUE(WaitForEvents(1));
    EXPECT_EQ(paths[0], RestorePath().string());

    // The file goes away after the delay; the next start is a new request.
    for (int i = 0; i < 100 && fs::exists(RestorePath()); ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(fs::exists(RestorePath()));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(paths.size(), 1u);
    }
    FileUtils::CreateRestoreTempFile();
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_FALSE(onUiThread);
}

TEST(RestoreService, StopDuringTheWaitReturnsWithoutDeleting)
{
    Support::TempHome home;
    RestoreService service(std::chrono::hours(1));
    std::atomic<int> events{0};
    service.RestoreFileCreated.Subscribe([&](RestoreService&, const std::string&) { ++events; });
    service.StartWatching();
    FileUtils::CreateRestoreTempFile();
    for (int i = 0; i < 250 && events == 0; ++i)
        std::this_thread::sleep_for(20ms);
    ASSERT_EQ(events, 1);
    service.Stop(); // would hang for the hour if the wait ignored it
    EXPECT_TRUE(fs::exists(home.Path() / "run" / FileUtils::GetRestoreTempFileName()));
}

} // namespace
