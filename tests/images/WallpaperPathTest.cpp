// SPDX-License-Identifier: MIT
#include "WallpaperPath.h"
#include "ImagesTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Chimora;
using SystemUtils::FileUriToPath;

namespace {

// The cases show how a printed gsettings value maps to a path. Single or double quotes and a
// trailing newline are stripped, percent escapes decode in either case (%C3%A9 and %c3%a9 give the
// same UTF-8 bytes), %25 gives a literal percent, and a localhost host is dropped. Other schemes,
// a bare path, any other host, a cut-off or non-hex escape, an escaped NUL, and empty input all
// give no path.
TEST(FileUri, PrintedValueBecomesTheLocalPath)
{
    struct Case {
        std::string printed;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"'file:///home/ana/Pictures/sea.jpg'\n", "/home/ana/Pictures/sea.jpg"},
        {"'file:///home/ana/My%20Pictures/b%C3%A9b%c3%a9.png'\n", "/home/ana/My Pictures/b\xC3\xA9"
                                                                  "b\xC3\xA9.png"},
        {"\"file:///home/ana/it's.jpg\"\n", "/home/ana/it's.jpg"},
        {"'file:///home/ana/50%25.jpg'", "/home/ana/50%.jpg"},
        {"'file://localhost/srv/a.jpg'", "/srv/a.jpg"},
        {"file:///bare/a.jpg", "/bare/a.jpg"},
        {"'https://example.org/a.jpg'", std::nullopt},
        {"'/home/ana/a.jpg'", std::nullopt},
        {"'file://server/share/a.jpg'", std::nullopt},
        {"'file:///a%2'", std::nullopt},
        {"'file:///a%zz.jpg'", std::nullopt},
        {"'file:///a%00.jpg'", std::nullopt},
        {"''", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileUriToPath(c.printed), c.path) << c.printed;
}

// Each test gets its own temporary home, a desktop whose printed gsettings output the test sets,
// and the captured log lines.
class GSettingsTest : public testing::Test {
protected:
    Support::TempHome home;
    Support::FakeDesktop desktop;
    Support::CapturedLog log;
};

TEST_F(GSettingsTest, AsksGnomeForThePictureUriAndDecodesIt)
{
    desktop.SetOutput("'file:///home/ana/My%20Pictures/sea%20view.jpg'\n");
    EXPECT_EQ(SystemUtils::GetWallpaperPathFromGSettings(), "/home/ana/My Pictures/sea view.jpg");
    // The last call's arguments, each ending in a newline, show that the query is "get" of key
    // picture-uri in schema org.gnome.desktop.background.
    EXPECT_EQ(desktop.LastArguments(), "get\norg.gnome.desktop.background\npicture-uri\n");
    // A successful read logs exactly one debug line, with the decoded path, and nothing else.
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"DBG gsettings wallpaper file: /home/ana/My Pictures/sea view.jpg"});
}

TEST_F(GSettingsTest, AnythingButALocalFileUriGivesNoPath)
{
    desktop.SetOutput("'https://example.org/sea.jpg'\n");
    EXPECT_EQ(SystemUtils::GetWallpaperPathFromGSettings(), std::nullopt);
    // A rejected value is logged once, with its text.
    EXPECT_EQ(log.CountContaining("https://example.org/sea.jpg"), 1u);
    // Output that is empty also gives no path.
    desktop.SetOutput("");
    EXPECT_EQ(SystemUtils::GetWallpaperPathFromGSettings(), std::nullopt);
}

// Support is decided at each call and not remembered: the same calls answer differently once the
// desktop object is gone.
TEST(SupportedDesktop, IsAskedAnewAtEveryCall)
{
    Support::TempHome home;
    // The machine's own processes are not asked: a stand-in desktop elsewhere changes nothing here.
    Support::FakeProcesses none;
    Support::ScopedEnvironment environment;
    // With both variables unset, only the desktop object inside the block can make the desktop
    // count as supported.
    environment.Set("XDG_CURRENT_DESKTOP", std::nullopt);
    environment.Set("XDG_SESSION_DESKTOP", std::nullopt);
    {
        Support::FakeDesktop desktop;
        desktop.SetOutput("'file:///w.png'\n");
        EXPECT_TRUE(SystemUtils::IsSupportedDesktop());
        EXPECT_EQ(SystemUtils::GetWallpaperPathFromGSettings(), "/w.png");
    }
    // After the block's desktop is destroyed, the same calls give false and no path, which would
    // fail if the first answer had been kept.
    EXPECT_FALSE(SystemUtils::IsSupportedDesktop());
    EXPECT_EQ(SystemUtils::GetWallpaperPathFromGSettings(), std::nullopt);
}

} // namespace
