// SPDX-License-Identifier: MIT
// Running another program without a shell, and the version of this build.
#include "DesktopTestSupport.h"
#include "SystemUtils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <system_error>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Chimora {
namespace {

using Arguments = std::vector<std::string>;

struct SplitCase {
    const char* name;
    const char* text;
    Arguments arguments;
};

void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << c.name;
}

class SplitArgumentsTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitArgumentsTest, SplitsLikeAShellWithoutExpandingAnything)
{
    EXPECT_EQ(SystemUtils::SplitArguments(GetParam().text), GetParam().arguments);
}

const SplitCase SplitCases[] = {
    {"Empty", "", {}},
    {"Blanks", " \t\n ", {}},
    {"Words", "get org.gnome.desktop.background  picture-uri", {"get", "org.gnome.desktop.background", "picture-uri"}},
    {"SingleQuotesKeepEverything", R"('a b' '$HOME \"x\"')", {"a b", R"($HOME \"x\")"}},
    {"DoubleQuotesEscapeOnlyFour", R"("a \"b\" \\ \$ \` \n")", {R"(a "b" \ $ ` \n)"}},
    {"BackslashOutsideQuotes", R"(a\ b c\\d \')", {"a b", R"(c\d)", "'"}},
    {"AdjacentPartsJoin", R"(pre'fix'"ed" x)", {"prefixed", "x"}},
    {"EmptyQuotedArgument", R"('' "" x)", {"", "", "x"}},
    {"NoShellOperators", "a;b | c && $(d) *", {"a;b", "|", "c", "&&", "$(d)", "*"}},
};

INSTANTIATE_TEST_SUITE_P(Texts, SplitArgumentsTest, testing::ValuesIn(SplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SplitArguments, UnterminatedQuoteIsRefused)
{
    EXPECT_THROW(SystemUtils::SplitArguments("'open"), std::invalid_argument);
    EXPECT_THROW(SystemUtils::SplitArguments(R"("open \")"), std::invalid_argument);
}

TEST(ExecuteProcessesWithResult, ReturnsTheWholeStandardOutputOfTheProgram)
{
    EXPECT_EQ(SystemUtils::ExecuteProcessesWithResult("printf", R"('<%s>' "a b" c\ d 'it''s' "q\"x" '$HOME;*')"),
              R"(<a b><c d><its><q"x><$HOME;*>)");
    // More than a pipe holds: the output is read while the program runs, so neither side waits for the other.
    EXPECT_EQ(SystemUtils::ExecuteProcessesWithResult("head", "-c 1000000 /dev/zero").size(), 1000000u);
    // The exit status is not the caller's concern: what was written is returned.
    EXPECT_EQ(SystemUtils::ExecuteProcessesWithResult("sh", "-c 'printf partial; exit 3'"), "partial");
}

TEST(ExecuteProcessesWithResult, FailureToStartIsPassedOn)
{
    try {
        SystemUtils::ExecuteProcessesWithResult("chimora-no-such-program", "x");
        FAIL() << "a missing program was reported as started";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), ENOENT);
    }
    EXPECT_THROW(SystemUtils::ExecuteProcessesWithResult("/dev/null", ""), std::system_error);
    EXPECT_THROW(SystemUtils::ExecuteProcessesWithResult("printf", "'unterminated"), std::invalid_argument);
}

TEST(IsProcessRunning, ComparesTheWholeNameOfTheProgram)
{
    Support::TempHome home;
    // Longer than the 15 characters the kernel keeps as a process's short name.
    const fs::path exe = home.Path() / "chimora-desktop-session";
    Support::RunningCopy running(exe);

    EXPECT_TRUE(SystemUtils::IsProcessRunning("chimora-desktop-session"));
    EXPECT_FALSE(SystemUtils::IsProcessRunning("chimora-deskto"));  // cut short
    EXPECT_FALSE(SystemUtils::IsProcessRunning("chimora-desktop")); // the kernel's short name
    // Still the same program after its file is gone, as for a process updated while it runs.
    fs::remove(exe);
    EXPECT_TRUE(SystemUtils::IsProcessRunning("chimora-desktop-session"));
}

// Several names in one pass: the first in the order asked that runs, whatever order the processes have.
TEST(IsProcessRunning, FirstRunningProgramFollowsTheOrderAsked)
{
    Support::TempHome home;
    Support::RunningCopy session(home.Path() / "chimora-desktop-session");
    Support::RunningCopy shell(home.Path() / "chimora-desktop-shell");

    using SystemUtils::FirstRunningProgram;
    EXPECT_EQ(FirstRunningProgram({"chimora-desktop-shell", "chimora-desktop-session"}), "chimora-desktop-shell");
    EXPECT_EQ(FirstRunningProgram({"chimora-desktop-session", "chimora-desktop-shell"}), "chimora-desktop-session");
    EXPECT_EQ(FirstRunningProgram({"chimora-no-such-program", "chimora-desktop-session"}), "chimora-desktop-session");
    EXPECT_EQ(FirstRunningProgram({"chimora-desktop", "chimora-no-such-program"}), "");
    EXPECT_EQ(FirstRunningProgram({}), "");
}

// Anyone can start a program under any name: another user's process never counts.
TEST(IsProcessRunning, CountsOnlyThisUsersProcesses)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can start a process as another user";
    const fs::path folder = fs::temp_directory_path() / ("chimora-other-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const fs::path exe = folder / "chimora-other-user-shell";
    fs::copy_file("/bin/sleep", exe, fs::copy_options::overwrite_existing);
    const pid_t other = ::fork();
    if (other == 0) {
        if (::setgid(65534) == 0 && ::setuid(65534) == 0)
            ::execl(exe.c_str(), "chimora", "600", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    Support::RunningCopy own(folder / "chimora-own-user-shell");
    Support::WaitUntil([&] {
        std::error_code error;
        return fs::read_symlink("/proc/" + std::to_string(other) + "/exe", error) == exe;
    });
    EXPECT_FALSE(SystemUtils::IsProcessRunning("chimora-other-user-shell"));
    EXPECT_TRUE(SystemUtils::IsProcessRunning("chimora-own-user-shell"));
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    fs::remove_all(folder);
}

// A test sets the process table it is judged by, so that a stand-in desktop of one suite is never seen by another.
TEST(IsProcessRunning, ReadsTheProcessTableATestSets)
{
    Support::TempHome home;
    Support::RunningCopy running(home.Path() / "chimora-desktop-session");
    const fs::path table = home.Path() / "proc";
    fs::create_directories(table / "self");
    fs::create_directories(table / "7");
    fs::create_symlink("/usr/bin/chimora-table-shell", table / "7" / "exe");
    ASSERT_EQ(SystemUtils::ProcessTableRoot(), "/proc");
    SystemUtils::SetProcessTableRoot(table);
    EXPECT_TRUE(SystemUtils::IsProcessRunning("chimora-table-shell"));
    EXPECT_FALSE(SystemUtils::IsProcessRunning("chimora-desktop-session"));
    // A process of another login session than ours is not ours.
    Support::WriteFile(table / "self" / "sessionid", "3");
    Support::WriteFile(table / "7" / "sessionid", "4");
    EXPECT_FALSE(SystemUtils::IsProcessRunning("chimora-table-shell"));
    Support::WriteFile(table / "7" / "sessionid", "3");
    EXPECT_TRUE(SystemUtils::IsProcessRunning("chimora-table-shell"));
    SystemUtils::SetProcessTableRoot({});
    EXPECT_FALSE(SystemUtils::IsProcessRunning("chimora-table-shell"));
    EXPECT_TRUE(SystemUtils::IsProcessRunning("chimora-desktop-session"));
}

TEST(ApplicationVersion, IsTheProjectVersion)
{
    EXPECT_EQ(SystemUtils::GetApplicationVersion(), "0.1.0");
}

TEST(ApplicationVersion, KeepsTheFirstThreeNumbers)
{
    EXPECT_EQ(SystemUtils::ThreePartVersion("1.0.4.0"), "1.0.4");
    EXPECT_EQ(SystemUtils::ThreePartVersion("2.1"), "2.1.0");
    EXPECT_EQ(SystemUtils::ThreePartVersion("10.020.3"), "10.20.3");
    for (const char* none : {"", "1..2", "1.2.", "v1.2.3", "1.2.3-rc1", "-1.2.3", " 1.2.3", "99999999999.1.1"})
        EXPECT_EQ(SystemUtils::ThreePartVersion(none), std::nullopt) << none;
}

} // namespace
} // namespace Chimora
