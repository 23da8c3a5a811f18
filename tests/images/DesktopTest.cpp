// SPDX-License-Identifier: MIT
// Which desktop this session runs, and what is asked of it: the session's own word first, processes of this
// user and session only, gsettings never without a session bus, and the dark wallpaper while the desktop is dark.
#include "CurrentDesktop.h"
#include "ImagesTestSupport.h"
#include "TestSupport.h"
#include "WallpaperPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Chimora {
namespace {

using SystemUtils::Desktop;

struct DesktopCase {
    const char* name;
    std::optional<std::string> current; // XDG_CURRENT_DESKTOP
    std::optional<std::string> session; // XDG_SESSION_DESKTOP
    const char* process;                // a process of this user and session, or none
    Desktop expected;
};

void PrintTo(const DesktopCase& c, std::ostream* out)
{
    *out << c.name;
}

class CurrentDesktopTest : public testing::TestWithParam<DesktopCase> {};

TEST_P(CurrentDesktopTest, TakesTheSessionsOwnWordBeforeItsProcesses)
{
    const auto& c = GetParam();
    Support::FakeProcesses processes;
    if (c.process)
        processes.Add(std::string("/usr/bin/") + c.process);
    Support::ScopedEnvironment environment;
    environment.Set("XDG_CURRENT_DESKTOP", c.current);
    environment.Set("XDG_SESSION_DESKTOP", c.session);
    EXPECT_EQ(SystemUtils::CurrentDesktop(), c.expected);
    EXPECT_EQ(SystemUtils::IsSupportedDesktop(), c.expected != Desktop::Other);
}

const DesktopCase DesktopCases[] = {
    {"Gnome", "GNOME", std::nullopt, nullptr, Desktop::Gnome},
    {"UbuntuOnGnome", "ubuntu:GNOME", "ubuntu", nullptr, Desktop::Gnome},
    {"GnomeClassic", "GNOME-Classic:GNOME", std::nullopt, nullptr, Desktop::Gnome},
    {"Cinnamon", "X-Cinnamon", "cinnamon", nullptr, Desktop::Cinnamon},
    // A session that names another desktop is not talked out of it by a process of that name.
    {"KdeWithAProcessNamedGnomeShell", "KDE", "plasma", "gnome-shell", Desktop::Other},
    {"SessionDesktopOnly", std::nullopt, "gnome-xorg", nullptr, Desktop::Gnome},
    {"CinnamonSessionDesktopOnly", "", "cinnamon", nullptr, Desktop::Cinnamon},
    {"NothingNamedGnomeShellRuns", std::nullopt, std::nullopt, "gnome-shell", Desktop::Gnome},
    {"NothingNamedCinnamonRuns", std::nullopt, std::nullopt, "cinnamon-session", Desktop::Cinnamon},
    {"NothingNamedNothingRuns", std::nullopt, std::nullopt, "gnome-shell-calendar-server", Desktop::Other},
};

INSTANTIATE_TEST_SUITE_P(Sessions, CurrentDesktopTest, testing::ValuesIn(DesktopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Anyone can start a program named gnome-shell: only our own user's, in our own session, counts.
TEST(CurrentDesktop, AnotherUsersOrSessionsProcessDoesNotCount)
{
    Support::ScopedEnvironment environment;
    environment.Set("XDG_CURRENT_DESKTOP", std::nullopt);
    environment.Set("XDG_SESSION_DESKTOP", std::nullopt);
    {
        Support::FakeProcesses processes;
        processes.SetOwnSession("3");
        processes.Add("/usr/bin/gnome-shell", std::nullopt, "4");
        EXPECT_EQ(SystemUtils::CurrentDesktop(), Desktop::Other);
        processes.Add("/usr/bin/cinnamon-session", std::nullopt, "3");
        EXPECT_EQ(SystemUtils::CurrentDesktop(), Desktop::Cinnamon);
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a stand-in process to another user";
    Support::FakeProcesses processes;
    processes.Add("/usr/bin/gnome-shell", 65534);
    EXPECT_EQ(SystemUtils::CurrentDesktop(), Desktop::Other);
}

class SessionBusTest : public testing::Test {
protected:
    SessionBusTest()
    {
        desktop.SetOutput("'file:///w.png'\n");
        environment.Set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
        fs::create_directories(home.Path() / "run");
    }
    Support::TempHome home;
    Support::FakeDesktop desktop;
    Support::ScopedEnvironment environment;
};

// Run without a bus, gsettings would start one, with a settings service and more behind it, that outlive us.
TEST_F(SessionBusTest, WithoutASessionBusGSettingsIsNeverRun)
{
    EXPECT_FALSE(SystemUtils::HasSessionBus());
    EXPECT_EQ(SystemUtils::GetWallpaperPathFromGSettings(), std::nullopt);
    EXPECT_EQ(desktop.LastArguments(), "");
    // A file that is not a socket is no bus either.
    Support::WriteFile(home.Path() / "run" / "bus", "");
    EXPECT_FALSE(SystemUtils::HasSessionBus());
    EXPECT_EQ(SystemUtils::GetWallpaperPathFromGSettings(), std::nullopt);
    EXPECT_EQ(desktop.LastArguments(), "");
}

TEST_F(SessionBusTest, TheBusInTheRuntimeFolderIsASessionBus)
{
    const fs::path bus = home.Path() / "run" / "bus";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(bus.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, bus.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_TRUE(SystemUtils::HasSessionBus());
    EXPECT_EQ(SystemUtils::GetWallpaperPathFromGSettings(), "/w.png");
    ::close(listener);
}

TEST(DarkWallpaper, IsTakenWhileTheDesktopPrefersDark)
{
    struct Case {
        const char* name;
        const char* scheme;
        const char* dark; // picture-uri-dark
        const char* path;
    };
    const Case cases[] = {
        {"light", "'default'\n", "'file:///dark.webp'\n", "/light.webp"},
        {"dark", "'prefer-dark'\n", "'file:///dark.webp'\n", "/dark.webp"},
        {"dark_without_a_dark_picture", "'prefer-dark'\n", "''\n", "/light.webp"},
    };
    Support::TempHome home;
    Support::FakeDesktop desktop;
    desktop.SetOutput("'file:///light.webp'\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.SetKey("color-scheme", c.scheme);
        desktop.SetKey("picture-uri-dark", c.dark);
        EXPECT_EQ(SystemUtils::GetWallpaperPathFromGSettings(), c.path);
    }
}

} // namespace
} // namespace Chimora
