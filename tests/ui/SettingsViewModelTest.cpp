// SPDX-License-Identifier: MIT
// The settings page's model over a real settings file in a temporary home: making it reads the file and changes
// nothing; each change is in the file at once and then put into effect through the store's change signal. The
// window's side is recorded where the settings route hands it on; the accent colour's rules are in
// SettingsAccentTest.
#include "SettingsViewModelFixture.h"

#include "DesktopUtils.h"
#include "ImagesTestSupport.h"
#include "SystemUtils.h"

#include <QRegularExpression>
#include <QUrl>

#include <ostream>

namespace fs = std::filesystem;

namespace Chimora {
namespace {
using Support::SettingsViewModelTest;

TEST_F(SettingsViewModelTest, MakingItReadsTheFileAndChangesNothing)
{
    const std::string file = R"({"IncludeSystemSounds":false,"HideWhenMinimized":true,"LaunchStartup":true,)"
                             R"("StartMinimized":true,"EnableTransparency":false,"PreventSleep":true,)"
                             R"("TwentyFourHourClock":true,"SystemTheme":"Dark","AccentColor":"#102030",)"
                             R"("AccentColorOverride":"#abcdef","UseManualBlur":false})";
    Support::WriteFile(fs::path(store.Path()), file);
    const auto modified = fs::last_write_time(store.Path());

    Make();

    EXPECT_EQ(model->AppThemes(), QStringList({"System", "Light", "Dark"}));
    EXPECT_EQ(model->CurrentAppTheme(), "Dark");
    EXPECT_FALSE(model->IncludeSystemSounds());
    EXPECT_TRUE(model->HideWhenMinimized());
    EXPECT_TRUE(model->LaunchStartup());
    EXPECT_TRUE(model->StartMinimized());
    EXPECT_FALSE(model->EnableTransparency());
    EXPECT_TRUE(model->PreventSleep());
    EXPECT_TRUE(model->TwentyFourHourClock());
    EXPECT_FALSE(model->UseManualBlur());
    EXPECT_TRUE(model->SupportsTransparency());
    EXPECT_EQ(model->CurrentAccentColor(), QColor(0xAB, 0xCD, 0xEF));
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(Support::ReadFile(store.Path()), file);
    EXPECT_EQ(fs::last_write_time(store.Path()), modified);
    // The stored LaunchStartup is not enforced: no entry appears.
    EXPECT_FALSE(fs::exists(SystemUtils::GetStartupEntryPath()));
    EXPECT_EQ(log.CountContaining("sleep"), 0u);
}

TEST_F(SettingsViewModelTest, WithoutAFileNothingIsCreated)
{
    Make();
    EXPECT_EQ(model->CurrentAppTheme(), "System");
    EXPECT_TRUE(model->UseManualBlur());
    EXPECT_FALSE(model->CurrentAccentColor().isValid());
    EXPECT_FALSE(fs::exists(store.Path()));
}

struct ChangeCase {
    const char* name;
    std::function<void(SettingsViewModel&)> change;
    std::function<bool(const BaseSettings&)> stored;
    std::vector<std::string> effects;
};

void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class SettingChange : public SettingsViewModelTest, public testing::WithParamInterface<ChangeCase> {};

// Each change is one write with the new value in the file, then its effect; the same value again does nothing.
TEST_P(SettingChange, IsStoredAtOnceThenTakesEffect)
{
    Make();
    GetParam().change(*model);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(GetParam().stored(store.Read()));
    EXPECT_EQ(Effects(), GetParam().effects);

    GetParam().change(*model);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(Effects(), GetParam().effects);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingChange,
                         testing::Values(ChangeCase{"LightTheme",
                                                    [](auto& m) { m.SetCurrentAppTheme("Light"); },
                                                    [](const BaseSettings& s) { return s.SystemTheme == "Light"; },
                                                    {"theme 1"}},
                                         ChangeCase{"DarkTheme",
                                                    [](auto& m) { m.SetCurrentAppTheme("Dark"); },
                                                    [](const BaseSettings& s) { return s.SystemTheme == "Dark"; },
                                                    {"theme 2"}},
                                         // Off by default here.
                                         ChangeCase{"TransparencyOn",
                                                    [](auto& m) { m.SetEnableTransparency(true); },
                                                    [](const BaseSettings& s) { return s.EnableTransparency; },
                                                    {"transparency"}},
                                         ChangeCase{"BlurOff",
                                                    [](auto& m) { m.SetUseManualBlur(false); },
                                                    [](const BaseSettings& s) { return !s.UseManualBlur; },
                                                    {"blur off"}},
                                         ChangeCase{"HideMinimized",
                                                    [](auto& m) { m.SetHideWhenMinimized(true); },
                                                    [](const BaseSettings& s) { return s.HideWhenMinimized; },
                                                    {}},
                                         ChangeCase{"StartMinimized",
                                                    [](auto& m) { m.SetStartMinimized(true); },
                                                    [](const BaseSettings& s) { return s.StartMinimized; },
                                                    {}},
                                         ChangeCase{"NoSystemSounds",
                                                    [](auto& m) { m.SetIncludeSystemSounds(false); },
                                                    [](const BaseSettings& s) { return !s.IncludeSystemSounds; },
                                                    {}},
                                         ChangeCase{"TwentyFourHourClock",
                                                    [](auto& m) { m.SetTwentyFourHourClock(true); },
                                                    [](const BaseSettings& s) { return s.TwentyFourHourClock; },
                                                    {"redraw"}},
                                         ChangeCase{"PreventSleep",
                                                    [](auto& m) { m.SetPreventSleep(true); },
                                                    [](const BaseSettings& s) { return s.PreventSleep; },
                                                    {"awake on"}},
                                         // On by default.
                                         ChangeCase{"CloseEndsTheProgram",
                                                    [](auto& m) { m.SetKeepRunningWhenClosed(false); },
                                                    [](const BaseSettings& s) { return !s.KeepRunningWhenClosed; },
                                                    {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsViewModelTest, ChangesTakeEffectAfterTheChangeInTheOrderWritten)
{
    Make();
    model->SetUseManualBlur(false);
    model->SetCurrentAppTheme("Dark");
    // The route waits its turn on the UI thread, and applies each write once.
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(Effects(), (std::vector<std::string>{"blur off", "theme 2"}));
}

TEST_F(SettingsViewModelTest, TwentyFourHourClockReachesTheTimeTexts)
{
    Make();
    for (const bool on : {true, false}) {
        model->SetTwentyFourHourClock(on);
        EXPECT_EQ(UseTwentyFourHourClock, on);
        EXPECT_EQ(store.Read().TwentyFourHourClock, on);
    }
}

TEST_F(SettingsViewModelTest, OpenAtLoginAddsAndRemovesTheEntry)
{
    Make();
    model->SetLaunchStartup(true);
    EXPECT_TRUE(store.Read().LaunchStartup);
    const std::string entry = Support::ReadFile(SystemUtils::GetStartupEntryPath());
    EXPECT_EQ(entry.rfind("[Desktop Entry]\nType=Application\nName=Chimora\nExec=", 0), 0u) << entry;

    model->SetLaunchStartup(false);
    EXPECT_FALSE(store.Read().LaunchStartup);
    EXPECT_FALSE(fs::exists(SystemUtils::GetStartupEntryPath()));
}

TEST_F(SettingsViewModelTest, PreventSleepAsksAndReleases)
{
    Make();
    model->SetPreventSleep(true);
    EXPECT_TRUE(store.Read().PreventSleep);
    model->SetPreventSleep(false);
    EXPECT_FALSE(store.Read().PreventSleep);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"awake on", "awake off"}));
}

TEST_F(SettingsViewModelTest, WithoutAWindowNothingIsHandedOn)
{
    model = std::make_unique<SettingsViewModel>(SettingsViewModel::Hooks{});
    model->SetCurrentAppTheme("Dark");
    model->SetUseManualBlur(false);
    model->SetCurrentAccentColor(QColor(Qt::red));
    model->OnResetAccentColor();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(store.Read().SystemTheme, "Dark");
    EXPECT_EQ(store.Read().AccentColorOverride, "#FF0000");
}

TEST_F(SettingsViewModelTest, VersionRowAndHelpAddresses)
{
    Make();
    EXPECT_TRUE(QRegularExpression("^Version \\d+\\.\\d+\\.\\d+$").match(model->VersionText()).hasMatch())
        << model->VersionText().toStdString();
    // The built-in addresses are the installed guide and its part on reporting a problem.
    const QString guide = QUrl::fromLocalFile(QString::fromStdString(DesktopUtils::InstalledGuideFile().string()))
                              .toString(QUrl::FullyEncoded);
    EXPECT_EQ(SettingsViewModel::DocumentationAddress(), guide);
    EXPECT_EQ(SettingsViewModel::FeedbackAddress(), guide + "#reporting-a-problem");
}

TEST_F(SettingsViewModelTest, BackgroundBlurIsOfferedOnGnome)
{
    // Judged by a process table of its own: a stand-in desktop that another suite runs meanwhile is not seen.
    Support::FakeProcesses none;
    Support::ScopedEnvironment environment;
    environment.Set("XDG_CURRENT_DESKTOP", std::nullopt);
    environment.Set("XDG_SESSION_DESKTOP", std::nullopt);
    Make();
    EXPECT_FALSE(model->IsManualBlurCapable());
    Support::FakeDesktop gnome;
    Make();
    EXPECT_TRUE(model->IsManualBlurCapable());
}

} // namespace
} // namespace Chimora