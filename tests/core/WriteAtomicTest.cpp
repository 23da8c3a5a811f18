#include "FileUtils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace Chimora;

namespace {

TEST(WriteAllTextAtomic, ReplacesWholeFileAndLeavesNoTemporaryFile)
{
    Support::TempHome home;
    const auto path = home.Path() / "data.json";
    FileUtils::WriteAllTextAtomic(path, "a much longer first content");
    ::chmod(path.c_str(), 0600);
    FileUtils::WriteAllTextAtomic(path, "[]");

    EXPECT_EQ(Support::ReadFile(path), "[]");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(home.Path()))
        ++entries;
    EXPECT_EQ(entries, 3); // .config, run and data.json
}

TEST(WriteAllTextAtomic, ReplacesAPlantedLinkInsteadOfFollowingIt)
{
    Support::TempHome home;
    const auto victim = home.Path() / "victim.txt";
    Support::WriteFile(victim, "precious");
    const auto path = home.Path() / "restore.txt";
    fs::create_symlink(victim, path);

    FileUtils::WriteAllTextAtomic(path, "hand-over");

    EXPECT_EQ(Support::ReadFile(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(Support::ReadFile(path), "hand-over");
}

TEST(WriteAllTextAtomic, FailureThrowsAndKeepsTheOldContent)
{
    Support::TempHome home;
    const auto folder = home.Path() / "data.json";
    fs::create_directories(folder / "inside"); // a folder cannot be replaced by a file
    EXPECT_THROW(FileUtils::WriteAllTextAtomic(folder, "x"), std::system_error);
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    EXPECT_THROW(FileUtils::WriteAllTextAtomic(home.Path() / "missing" / "a.json", "x"), std::system_error);
}

TEST(SetAside, NeverOverwritesAnEarlierCopy)
{
    Support::TempHome home;
    const auto path = home.Path() / "alerts.json";
    Support::WriteFile(path, "one");
    const auto now = std::chrono::system_clock::now();
    const auto first = FileUtils::SetAside(path, now);
    Support::WriteFile(path, "two");
    const auto second = FileUtils::SetAside(path, now);

    EXPECT_NE(first, second);
    EXPECT_EQ(first.filename().string().rfind("alerts.json.unreadable-", 0), 0u);
    EXPECT_EQ(Support::ReadFile(first), "one");
    EXPECT_EQ(Support::ReadFile(second), "two");
}

} // namespace
