// SPDX-License-Identifier: MIT
// Start at login on Linux: the desktop entry in the autostart folder, written, checked and removed.
#include "DesktopTestSupport.h"
#include "SystemUtils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>

namespace fs = std::filesystem;

namespace Chimora {
namespace {

using Support::ReadFile;

// Reads the /proc/self/exe link, which gives the absolute path of the running test binary. The
// first test expects the default entry to name exactly this path.
fs::path RunningExecutable()
{
    return fs::read_symlink("/proc/self/exe");
}

// The entry is expected under home.Path() at .config/autostart/chimora.desktop. The default text
// is written, compared byte for byte, and validated. It is then removed twice, and neither removal
// may log an error.
TEST(StartupEntry, SwitchingOnWritesTheEntryForThisProgramAndSwitchingOffRemovesIt)
{
    Support::TempHome home;
    Support::CapturedLog log;
    const fs::path entry = home.Path() / ".config/autostart/chimora.desktop";
    ASSERT_EQ(SystemUtils::GetStartupEntryPath(), entry);
    // The build folder is expected to need no quoting; the quoting has its own cases below.
    const std::string exe = RunningExecutable().string();
    // These are characters that make the Exec line quoted or escaped. If the build path held one,
    // the plain "Exec=" + exe expectation below could not match, so the test stops here instead.
    ASSERT_EQ(exe.find_first_of(" \"'\\$%`"), std::string::npos);

    SystemUtils::EnableSystemStartup(SystemUtils::GetStartupEntryText());

    // The entry has exactly three keys in this order, and there is no newline after the Exec
    // value.
    EXPECT_EQ(ReadFile(entry), "[Desktop Entry]\nType=Application\nName=Chimora\nExec=" + exe);
    EXPECT_EQ(Support::ValidateDesktopEntry(entry), "");
    SystemUtils::DisableSystemStartup();
    // symlink_status does not follow links, so even a dangling link left at the entry path would
    // count as present.
    EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));
    // Switching off twice is not a failure.
    SystemUtils::DisableSystemStartup();
    EXPECT_EQ(log.CountContaining("ERR"), 0u);
}

TEST(StartupEntry, EntryWithCarriageReturnsIsWrittenWithLineFeeds)
{
    Support::TempHome home;
    // Every line ends in "\r\n". The written file must hold the same keys with each "\r\n" turned
    // into "\n".
    const std::string crlf = "[Desktop Entry]\r\nType=Application\r\nName=Chimora\r\nExec=/usr/bin/chimora";

    SystemUtils::EnableSystemStartup(crlf);

    const fs::path entry = SystemUtils::GetStartupEntryPath();
    EXPECT_EQ(ReadFile(entry), "[Desktop Entry]\nType=Application\nName=Chimora\nExec=/usr/bin/chimora");
    EXPECT_EQ(Support::ValidateDesktopEntry(entry), "");
}

TEST(StartupEntry, ReplacesAnOldEntryWholeAndNeverWritesThroughALink)
{
    Support::TempHome home;
    const fs::path entry = SystemUtils::GetStartupEntryPath();
    const fs::path elsewhere = home.Path() / "elsewhere.desktop";
    // The old text is longer than the new entry. Writing into the file without truncating would
    // therefore leave a tail after the new text, and writing through the link would change this
    // file. The checks below catch both.
    Support::WriteFile(elsewhere, "someone else's file, longer than the new entry will be ..................");
    fs::create_directories(entry.parent_path());
    fs::create_symlink(elsewhere, entry);

    SystemUtils::EnableSystemStartup(SystemUtils::MakeStartupEntryText("/usr/bin/chimora"));

    EXPECT_EQ(ReadFile(elsewhere), "someone else's file, longer than the new entry will be ..................");
    // The link itself is replaced by a regular file, not followed.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry)));
    EXPECT_EQ(ReadFile(entry), SystemUtils::MakeStartupEntryText("/usr/bin/chimora"));
    // Nothing but the entry is left in the folder: no temporary file from the write.
    EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), fs::directory_iterator()), 1);
}

// A regular file sits where the autostart folder should be, so the folder cannot be created. The
// call must not throw, must log one error, and must leave the blocking file as it was.
TEST(StartupEntry, FailureToWriteIsLoggedAndLeavesNoEntry)
{
    Support::TempHome home;
    Support::CapturedLog log;
    // A file where the autostart folder should be.
    Support::WriteFile(home.Path() / ".config/autostart", "not a folder");

    EXPECT_NO_THROW(SystemUtils::EnableSystemStartup(SystemUtils::GetStartupEntryText()));

    EXPECT_EQ(log.CountContaining("ERR Unable to write the start-at-login entry"), 1u);
    EXPECT_EQ(ReadFile(home.Path() / ".config/autostart"), "not a folder");
}

// An absolute XDG_CONFIG_HOME replaces home/.config. A relative one is ignored, just as an unset
// one is. The variable ends unset, so later tests see the default.
TEST(StartupEntry, FolderFollowsTheXdgConfigHomeOnlyWhenItIsAbsolute)
{
    Support::TempHome home;
    ::setenv("XDG_CONFIG_HOME", (home.Path() / "conf").c_str(), 1);
    EXPECT_EQ(SystemUtils::GetStartupEntryPath(), home.Path() / "conf/autostart/chimora.desktop");
    ::setenv("XDG_CONFIG_HOME", "relative/conf", 1);
    EXPECT_EQ(SystemUtils::GetStartupEntryPath(), home.Path() / ".config/autostart/chimora.desktop");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SystemUtils::GetStartupEntryPath(), home.Path() / ".config/autostart/chimora.desktop");
}

// name labels the case, executable is the raw path handed to MakeStartupEntryText, and exec is the
// whole expected last line of the entry.
struct ExecCase {
    const char* name;
    const char* executable;
    // The Exec line as the Desktop Entry rules want it: quoted for reserved characters, with a backslash before
    // ", `, $ and backslash inside the quotes, then every backslash doubled by the string escapes; % doubled.
    const char* exec;
};

// GoogleTest uses this to print the parameter, so failures show the case name rather than the
// struct's bytes.
void PrintTo(const ExecCase& c, std::ostream* out)
{
    *out << c.name;
}

class StartupEntryExec : public testing::TestWithParam<ExecCase> {};

TEST_P(StartupEntryExec, ExecutablePathIsQuotedAsDesktopEntriesRequire)
{
    Support::TempHome home;
    const ExecCase& c = GetParam();

    SystemUtils::EnableSystemStartup(SystemUtils::MakeStartupEntryText(c.executable));

    const fs::path entry = SystemUtils::GetStartupEntryPath();
    EXPECT_EQ(ReadFile(entry), std::string("[Desktop Entry]\nType=Application\nName=Chimora\n") + c.exec);
    EXPECT_EQ(Support::ValidateDesktopEntry(entry), "");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, StartupEntryExec,
    testing::Values(ExecCase{"Plain", "/usr/bin/chimora", "Exec=/usr/bin/chimora"},
                    ExecCase{"Spaces", "/opt/My Apps/chimora", R"(Exec="/opt/My Apps/chimora")"},
                    ExecCase{"Dollar", "/opt/a$HOME/chimora", R"(Exec="/opt/a\\$HOME/chimora")"},
                    ExecCase{"Backslash", R"(/opt/back\slash/chimora)", R"(Exec="/opt/back\\\\slash/chimora")"},
                    ExecCase{"DoubleQuotes", R"(/opt/say "hi"/chimora)", R"(Exec="/opt/say \\"hi\\"/chimora")"},
                    ExecCase{"Backtick", "/opt/tick`x/chimora", R"(Exec="/opt/tick\\`x/chimora")"},
                    ExecCase{"SingleQuote", "/opt/it's/chimora", R"(Exec="/opt/it's/chimora")"},
                    ExecCase{"Percent", "/opt/100%/chimora", "Exec=/usr/bin/env /opt/100%%/chimora"},
                    ExecCase{"Tab", "/opt/a\tb/chimora", R"(Exec="/opt/a\tb/chimora")"}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder names GLib's launcher, which most desktops start login entries with, must get through.
class StartupEntryLaunch : public testing::TestWithParam<const char*> {};

// A shell script named chimora is put in a folder whose name needs quoting or escaping, and an
// entry is made for it. gio launch must start it, and success is shown by the script creating the
// marker file.
TEST_P(StartupEntryLaunch, GLibStartsTheProgramOfTheEntry)
{
    Support::TempHome home;
    const fs::path folder = home.Path() / GetParam();
    const fs::path marker = home.Path() / "started";
    fs::create_directories(folder);
    Support::WriteFile(folder / "chimora", "#!/bin/sh\ntouch '" + marker.string() + "'\n");
    // owner_all gives the owner read, write and execute, so the script can be run.
    fs::permissions(folder / "chimora", fs::perms::owner_all);
    const fs::path entry = home.Path() / "entry.desktop";
    Support::WriteFile(entry, SystemUtils::MakeStartupEntryText(folder / "chimora"));
    ASSERT_EQ(Support::ValidateDesktopEntry(entry), "");

    // The entry path is quoted because it travels inside a single argument string. An empty result
    // is expected.
    EXPECT_EQ(SystemUtils::ExecuteProcessesWithResult("gio", "launch " + Support::QuoteArgument(entry.string())), "");

    // gio can return before the started script has touched the marker, so the check polls.
    EXPECT_TRUE(Support::WaitUntil([&] { return fs::exists(marker); })) << GetParam();
}

// The names cover a space, percent, the characters ", $ and `, a backslash, a single quote, a tab,
// ; # and parentheses, and a non-ASCII UTF-8 name.
INSTANTIATE_TEST_SUITE_P(Folders, StartupEntryLaunch,
                         testing::Values("plain", "My Apps", "100%", "100% a$b\"q`x", R"(back\slash)", "it's",
                                         "tab\there", "semi;colon#(x)", "caf\xc3\xa9"));

// Each path holds a control character or bytes that are not valid UTF-8. Each must give empty text
// and one log line. Passing that empty text on must write no entry at all.
TEST(StartupEntry, PathNoEntryCanHoldIsRefusedWithALogLine)
{
    Support::TempHome home;
    for (const char* path : {"/opt/bell\x07/chimora", "/opt/del\x7f/chimora", "/opt/latin1-caf\xe9/chimora",
                             "/opt/cut\xc3/chimora", "/opt/surrogate\xed\xa0\x80/chimora"}) {
        Support::CapturedLog log;
        // Starting from "unset" shows that the call really returned "", rather than an exception
        // skipping the assignment.
        std::string text = "unset";
        EXPECT_NO_THROW(text = SystemUtils::MakeStartupEntryText(path));
        EXPECT_EQ(text, "");
        EXPECT_EQ(log.CountContaining("ERR Unable to make the start-at-login entry: the path"), 1u) << path;
        SystemUtils::EnableSystemStartup(text);
        EXPECT_FALSE(fs::exists(SystemUtils::GetStartupEntryPath())) << path;
    }
}

TEST(StartupEntry, NeverNamesAnExecutableThatWasDeletedOrReplaced)
{
    Support::TempHome home;
    Support::CapturedLog log;
    const fs::path exe = home.Path() / "chimora";
    Support::RunningCopy running(exe);
    // While the copy still exists at exe, the entry names that path just as MakeStartupEntryText
    // would.
    EXPECT_EQ(SystemUtils::GetStartupEntryText(running.Link()), SystemUtils::MakeStartupEntryText(exe));

    fs::remove(exe);
    // Once the file is removed, no entry text is made and an error is logged. The same happens
    // after it is replaced below, for two errors in total.
    EXPECT_EQ(SystemUtils::GetStartupEntryText(running.Link()), "");
    // Another file now at the old path is not what runs.
    Support::WriteFile(exe, "#!/bin/sh\n");
    EXPECT_EQ(SystemUtils::GetStartupEntryText(running.Link()), "");
    EXPECT_EQ(log.CountContaining("ERR Unable to make the start-at-login entry: the running executable"), 2u);

    // A file really named "... (deleted)" that still runs is named as it is.
    const fs::path odd = home.Path() / "chimora (deleted)";
    Support::RunningCopy oddlyNamed(odd);
    EXPECT_EQ(SystemUtils::GetStartupEntryText(oddlyNamed.Link()), SystemUtils::MakeStartupEntryText(odd));
}

} // namespace
} // namespace Chimora
