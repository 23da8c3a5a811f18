// SPDX-License-Identifier: MIT
// The accent colour: where start-up takes it from, what the two flags of a change do, the shades the theme
// derives, and the accent following settings writes. A stand-in GNOME session with a fake gsettings supplies the
// wallpaper where one is needed.
#include "AccentColor.h"
#include "ImagesTestSupport.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "Theme.h"
#include "WallpaperWork.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QSignalSpy>

#include <chrono>
#include <future>
#include <thread>

namespace fs = std::filesystem;

namespace Chimora {
namespace {

using DesktopUtils::ChangeAccentColor;
using DesktopUtils::SetupAccentColor;

const QColor Desktop = Theme::DefaultAccent();

class AccentColorTest : public testing::Test {
protected:
    AccentColorTest() { Theme::Instance().SetCustomAccent(QColor()); }
    ~AccentColorTest() override { Theme::Instance().SetCustomAccent(QColor()); }

    void Store(std::optional<std::string> override, std::optional<std::string> wallpaper)
    {
        store.Update([&](BaseSettings& s) {
            s.AccentColorOverride = std::move(override);
            s.AccentColor = std::move(wallpaper);
        });
    }
    // The theme changes only once the UI thread runs what was posted to it.
    static QColor ShownAccent()
    {
        QCoreApplication::sendPostedEvents();
        return Theme::Instance().Accent();
    }

    Support::TempHome home;
    Support::CapturedLog log;
    SettingsStore store;
};

TEST_F(AccentColorTest, ChangeFollowsItsTwoFlags)
{
    const Color red{255, 255, 0, 0};
    struct Case {
        const char* name;
        bool notStored;
        bool overrideWins;
        std::optional<std::string> override;
        std::optional<Color> color;
        std::optional<std::string> stored; // AccentColor afterwards
        QColor shown;
    };
    const Case cases[] = {
        {"wallpaper_found", false, true, std::nullopt, red, "#FF0000", Qt::red},
        {"wallpaper_found_under_override", false, true, "#00FF00", red, "#FF0000", Desktop},
        {"wallpaper_without_colour", false, true, std::nullopt, std::nullopt, std::nullopt, Desktop},
        {"start_or_pick", true, false, "#00FF00", red, "#0000FF", Qt::red},
        {"reset", true, true, std::nullopt, red, "#0000FF", Qt::red},
        {"reset_with_override_left", true, true, "#00FF00", red, "#0000FF", Desktop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Theme::Instance().SetCustomAccent(QColor());
        Store(c.override, "#0000FF");
        ChangeAccentColor(store, c.color, c.notStored, c.overrideWins);
        EXPECT_EQ(store.Read().AccentColor, c.stored);
        EXPECT_EQ(store.Read().AccentColorOverride, c.override);
        EXPECT_EQ(ShownAccent(), c.shown) << ShownAccent().name().toStdString();
    }
}

// Off GNOME and Cinnamon only the user's colour is applied; a text that is no colour is ignored with a warning
// that names the setting.
TEST_F(AccentColorTest, StartOffTheSupportedDesktopsTakesOnlyTheOverride)
{
    // Whatever this machine runs, this session names another desktop.
    Support::FakeProcesses processes;
    Support::ScopedEnvironment environment;
    environment.Set("XDG_CURRENT_DESKTOP", "KDE");
    struct Case {
        const char* name;
        std::optional<std::string> override;
        std::optional<std::string> wallpaper;
        QColor shown;
        size_t warnings;
    };
    const Case cases[] = {
        {"override", "#123456", "#654321", QColor(0x12, 0x34, 0x56), 0},
        {"wallpaper_colour_only", std::nullopt, "#654321", Desktop, 0},
        {"unreadable_override", "not-a-colour", "#654321", Desktop, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Theme::Instance().SetCustomAccent(QColor());
        Store(c.override, c.wallpaper);
        const size_t before = log.CountContaining("AccentColorOverride");
        WallpaperWork work;
        SetupAccentColor(store, work);
        EXPECT_EQ(ShownAccent(), c.shown) << ShownAccent().name().toStdString();
        EXPECT_EQ(log.CountContaining("AccentColorOverride") - before, c.warnings);
        EXPECT_EQ(store.Read().AccentColor, c.wallpaper);
    }
}

// On a supported desktop the override wins, then the stored wallpaper colour, and only without either is the
// wallpaper read, on a run of its own. SetupAccentColor returns before the UI thread has run anything: it never
// waits for it.
TEST_F(AccentColorTest, StartOnGnomeTakesOverrideThenStoredColourThenTheWallpaper)
{
    Support::FakeDesktop desktop;
    const fs::path picture = home.Path() / "sea.png";
    ASSERT_TRUE(Support::MakeUniform(30, 20, qRgb(40, 90, 200)).save(QString::fromStdString(picture.string())));
    desktop.SetWallpaper(picture);
    struct Case {
        const char* name;
        std::optional<std::string> override;
        std::optional<std::string> wallpaper;
        const char* line;
        QColor shown;
        std::optional<std::string> stored;
        bool readsWallpaper;
    };
    const Case cases[] = {
        {"override", "#123456", "#654321", "DBG Has accent color override", QColor(0x12, 0x34, 0x56), "#654321", false},
        {"cached", std::nullopt, "#654321", "DBG Loading accent color from cache", QColor(0x65, 0x43, 0x21), "#654321",
         false},
        {"cache_miss", std::nullopt, std::nullopt, "DBG Accent color cache miss", QColor(40, 90, 200), "#285AC8", true},
        {"unreadable_cached", std::nullopt, "#zz", "DBG Loading accent color from cache", Desktop, "#zz", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Theme::Instance().SetCustomAccent(QColor());
        Store(c.override, c.wallpaper);
        const size_t before = log.Count(c.line);
        const size_t reads = log.Count("DBG Getting top color...");
        WallpaperWork work;
        SetupAccentColor(store, work);
        EXPECT_EQ(Theme::Instance().Accent(), Desktop);
        ASSERT_TRUE(Support::WaitForWallpaperWork());
        EXPECT_EQ(ShownAccent(), c.shown) << ShownAccent().name().toStdString();
        EXPECT_EQ(log.Count(c.line), before + 1);
        EXPECT_EQ(log.Count("DBG Getting top color...") - reads, c.readsWallpaper ? 1u : 0u);
        EXPECT_EQ(store.Read().AccentColor, c.stored);
    }
    EXPECT_EQ(log.CountContaining("AccentColor"), 1u); // the warning about "#zz"
}

// The window's start does not wait for the wallpaper (a large picture takes seconds, one on a hung mount for
// ever), nor does its end: the run is abandoned and changes nothing after.
TEST_F(AccentColorTest, NeitherTheStartNorTheEndWaitsForTheWallpaper)
{
    Support::FakeDesktop desktop;
    const fs::path picture = home.Path() / "sea.png";
    ASSERT_TRUE(Support::MakeUniform(30, 20, qRgb(40, 90, 200)).save(QString::fromStdString(picture.string())));
    Store(std::nullopt, std::nullopt);
    desktop.Block();
    auto startAndEnd = std::async(std::launch::async, [this] {
        WallpaperWork work;
        SetupAccentColor(store, work);
    });
    const bool ended = startAndEnd.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    desktop.Release("'" + Support::FileUri(picture) + "'\n");
    EXPECT_TRUE(ended) << "the start waited for the wallpaper";
    startAndEnd.get();
    ASSERT_TRUE(Support::WaitForWallpaperWork());
    EXPECT_EQ(store.Read().AccentColor, std::nullopt);
    EXPECT_EQ(ShownAccent(), Desktop);
}

TEST_F(AccentColorTest, ThemeDerivesThreeLighterAndThreeDarkerShades)
{
    for (const QColor accent : {QColor(0x10, 0x80, 0x40), QColor(0, 120, 212), QColor(200, 30, 30)}) {
        SCOPED_TRACE(accent.name().toStdString());
        QSignalSpy changed(&Theme::Instance(), &Theme::AccentChanged);
        Theme::Instance().SetCustomAccent(accent);
        EXPECT_EQ(changed.count(), 1);
        const Theme& theme = Theme::Instance();
        const QColor shades[] = {theme.AccentDark3(),  theme.AccentDark2(),  theme.AccentDark1(), theme.Accent(),
                                 theme.AccentLight1(), theme.AccentLight2(), theme.AccentLight3()};
        for (size_t i = 1; i < std::size(shades); ++i) {
            EXPECT_GT(shades[i].lightnessF(), shades[i - 1].lightnessF()) << i;
            EXPECT_NEAR(shades[i].hslHueF(), accent.hslHueF(), 0.01) << i;
        }
        EXPECT_GT(theme.AccentDark3().lightnessF(), 0.0);
        EXPECT_LT(theme.AccentLight3().lightnessF(), 1.0);
    }
}

} // namespace
} // namespace Chimora
