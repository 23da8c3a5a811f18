// SPDX-License-Identifier: MIT
// The settings page's model over a real settings file in a temporary home: making it reads the file and changes
// nothing; each change is in the file at once and then put into effect; the accent colour's reset rules. The
// window's side is recorded where the model hands it on.
#include "SettingsViewModel.h"
#include "DesktopUtils.h"
#include "FileUtils.h"
#include "ImageUtils.h"
#include "ImagesTestSupport.h"
#include "SettingsStore.h"
#include "SystemUtils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>

#include <ostream>

namespace fs = std::filesystem;

namespace Chimora {
namespace {

// Builds the text the accent hook records: the hex of the colour, or "none" when there is no
// colour, with "/" and the alpha added only when the alpha is not 255, so a colour with alpha 128
// ends in "/128" and an opaque one shows the hex alone.
std::string Describe(const std::optional<Color>& color)
{
    return ImageUtils::ToHex(color).value_or("none") + (color && color->A != 255 ? "/" + std::to_string(color->A) : "");
}

// Points FileUtils at this fixture's own store and counts each write through a subscription, so
// tests can check both what the file holds and how many times it was written.
class SettingsViewModelTest : public testing::Test {
protected:
    SettingsViewModelTest()
    {
        FileUtils::UseSettingsStore(&store);
        subscription = store.Subscribe([this](const BaseSettings&) { ++writes; });
    }
    ~SettingsViewModelTest() override
    {
        // The model goes first, while the store it was built over is still the one FileUtils hands
        // out and still subscribed.
        model.reset();
        store.Unsubscribe(subscription);
        FileUtils::UseSettingsStore(nullptr);
        // The twenty-four-hour flag is global, so it is set back here to keep one test's clock
        // choice out of the next.
        UseTwentyFourHourClock = false;
    }

    // Every hook appends a text to effects, so a test compares one ordered list; a red pick that
    // is not stored and not an override win records "accent #FF0000 notStored".
    SettingsViewModel::Hooks Recording()
    {
        SettingsViewModel::Hooks hooks;
        hooks.applyTheme = [this](ThemeVariant v) { effects.push_back("theme " + std::to_string(int(v))); };
        hooks.updateTransparency = [this] { effects.push_back("transparency"); };
        hooks.setManualBlur = [this](bool on) { effects.push_back(on ? "blur on" : "blur off"); };
        hooks.changeAccentColor = [this](const std::optional<Color>& c, bool notStored, bool overrideWins) {
            effects.push_back("accent " + Describe(c) + (notStored ? " notStored" : "") +
                              (overrideWins ? " overrideWins" : ""));
        };
        // Returns whatever the test put in platformAccent, so a test must set it before Make
        // builds the model.
        hooks.platformAccentColor = [this] { return platformAccent; };
        hooks.confirmResetAccent = [this](std::function<void()> onReset) {
            effects.push_back("confirm");
            pendingReset = std::move(onReset);
        };
        return hooks;
    }
    // An empty text writes no file at all, which is how WithoutAFileNothingIsCreated starts with
    // no settings file.
    void Make(const std::string& file = {})
    {
        if (!file.empty())
            Support::WriteFile(fs::path(store.Path()), file);
        // Calling Make again replaces the model, so a test can build a second one under changed
        // conditions.
        model = std::make_unique<SettingsViewModel>(Recording());
    }
    // The effects, once what the hooks posted has run.
    std::vector<std::string> Effects()
    {
        // Work posted by posted work runs in a later round.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::sendPostedEvents();
        return effects;
    }

    // The temporary home is declared before the store, so it is built first and torn down last.
    Support::TempHome home;
    Support::CapturedLog log;
    SettingsStore store;
    int subscription = 0;
    int writes = 0;
    std::vector<std::string> effects;
    std::optional<Color> platformAccent;
    std::function<void()> pendingReset;
    // Declared last, the model is destroyed before the other fields even without the explicit
    // reset.
    std::unique_ptr<SettingsViewModel> model;
};

// Every setting holds a value away from its default, so each getter proves the file was read; no
// writes, the same bytes and the same modification time prove nothing was written back.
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
    // Both colours are in the file, and the user's override "#abcdef" is the one shown, not the
    // wallpaper's "#102030".
    EXPECT_EQ(model->CurrentAccentColor(), QColor(0xAB, 0xCD, 0xEF));
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(Support::ReadFile(store.Path()), file);
    EXPECT_EQ(fs::last_write_time(store.Path()), modified);
    // The stored LaunchStartup is not enforced: no entry appears.
    EXPECT_FALSE(fs::exists(SystemUtils::GetStartupEntryPath()));
    // PreventSleep is true in the file, yet nothing about sleep is logged: loading does not act on
    // it.
    EXPECT_EQ(log.CountContaining("sleep"), 0u);
}

// With no file the model shows the defaults: the "System" theme, manual blur on and no accent
// colour, and reading them creates no file.
TEST_F(SettingsViewModelTest, WithoutAFileNothingIsCreated)
{
    Make();
    EXPECT_EQ(model->CurrentAppTheme(), "System");
    EXPECT_TRUE(model->UseManualBlur());
    EXPECT_FALSE(model->CurrentAccentColor().isValid());
    EXPECT_FALSE(fs::exists(store.Path()));
}

// One row of the change table: the setter call, a test on what the store then reads back, and the
// effects expected once posted work has run.
struct ChangeCase {
    const char* name;
    std::function<void(SettingsViewModel&)> change;
    std::function<bool(const BaseSettings&)> stored;
    std::vector<std::string> effects;
};

// Lets gtest print a failing row by its name instead of its raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class SettingChange : public SettingsViewModelTest, public testing::WithParamInterface<ChangeCase> {};

// Each change is one write with the new value in the file, then its effect; the same value again does nothing.
TEST_P(SettingChange, IsStoredAtOnceThenTakesEffect)
{
    Make();
    // The first call must write once and leave its value in the file before any posted work runs.
    GetParam().change(*model);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(GetParam().stored(store.Read()));
    EXPECT_EQ(Effects(), GetParam().effects);

    // The same value a second time adds neither a write nor an effect, so both counts stay as they
    // were.
    GetParam().change(*model);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(Effects(), GetParam().effects);
}

// Each row's name becomes the test's suffix; the recorded "theme 1" for Light and "theme 2" for
// Dark, and the empty lists show settings that are only stored.
INSTANTIATE_TEST_SUITE_P(Settings, SettingChange,
                         testing::Values(ChangeCase{"LightTheme",
                                                    [](auto& m) { m.SetCurrentAppTheme("Light"); },
                                                    [](const BaseSettings& s) { return s.SystemTheme == "Light"; },
                                                    {"theme 1", "transparency"}},
                                         ChangeCase{"DarkTheme",
                                                    [](auto& m) { m.SetCurrentAppTheme("Dark"); },
                                                    [](const BaseSettings& s) { return s.SystemTheme == "Dark"; },
                                                    {"theme 2", "transparency"}},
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
                                                    {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Blur is changed before the theme, yet the theme hook has already run when the setters return,
// while blur and transparency arrive only after posted events, blur first.
TEST_F(SettingsViewModelTest, ThemeAndBlurReachTheWindowOnlyAfterTheChange)
{
    Make();
    model->SetUseManualBlur(false);
    model->SetCurrentAppTheme("Dark");
    // The theme switches inside the change; the window's work waits its turn on the UI thread.
    EXPECT_EQ(effects, std::vector<std::string>{"theme 2"});
    EXPECT_EQ(Effects(), (std::vector<std::string>{"theme 2", "blur off", "transparency"}));
}

// The global clock flag follows each call at once, with no posted events run, and the file holds
// the same value.
TEST_F(SettingsViewModelTest, TwentyFourHourClockReachesTheTimeTexts)
{
    Make();
    for (const bool on : {true, false}) {
        model->SetTwentyFourHourClock(on);
        EXPECT_EQ(UseTwentyFourHourClock, on);
        EXPECT_EQ(store.Read().TwentyFourHourClock, on);
    }
}

// rfind with position 0 is a prefix test: the entry must begin with the desktop-entry header and
// an Exec line.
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

// Turning it on and off logs one request and one release, each exactly once.
TEST_F(SettingsViewModelTest, PreventSleepAsksAndReleases)
{
    Make();
    model->SetPreventSleep(true);
    EXPECT_TRUE(store.Read().PreventSleep);
    model->SetPreventSleep(false);
    EXPECT_FALSE(store.Read().PreventSleep);
    EXPECT_EQ(log.Count("DBG Preventing computer from going to sleep"), 1u);
    EXPECT_EQ(log.Count("DBG Allowing computer to go to sleep"), 1u);
}

// stored is the override expected in the file, effect the one hook record, and logged the word
// after "Resetting accent color override: ", "False" for a pick and "True" for a reset.
struct PickCase {
    const char* name;
    QColor picked;
    std::optional<std::string> stored;
    std::string effect;
    const char* logged;
};

void PrintTo(const PickCase& c, std::ostream* out)
{
    *out << c.name;
}

class AccentPick : public SettingsViewModelTest, public testing::WithParamInterface<PickCase> {};

// A colour is stored without its alpha as the user's; a transparent colour or none is a reset to the
// wallpaper's colour.
TEST_P(AccentPick, StoresTheOverrideOrResets)
{
    // The file holds both colours, so a reset has a wallpaper colour, "#102030", to fall back to.
    Make(R"({"AccentColor":"#102030","AccentColorOverride":"#ABCDEF"})");
    model->SetCurrentAccentColor(GetParam().picked);
    const BaseSettings settings = store.Read();
    EXPECT_EQ(settings.AccentColorOverride, GetParam().stored);
    EXPECT_EQ(settings.AccentColor, "#102030");
    EXPECT_EQ(Effects(), std::vector<std::string>{GetParam().effect});
    // Every case logs the override line once, so a pick and a reset both pass through the same
    // logged step.
    EXPECT_EQ(log.Count(std::string("DBG Resetting accent color override: ") + GetParam().logged), 1u);
}

// Half-transparent red is stored as "#FF0000", its alpha dropped; a fully transparent colour and
// an invalid QColor both clear the override and apply the wallpaper colour with overrideWins set.
INSTANTIATE_TEST_SUITE_P(
    Colors, AccentPick,
    testing::Values(
        PickCase{"Red", QColor(255, 0, 0), "#FF0000", "accent #FF0000 notStored", "False"},
        PickCase{"HalfTransparentRed", QColor(255, 0, 0, 128), "#FF0000", "accent #FF0000 notStored", "False"},
        PickCase{"Transparent", QColor(Qt::transparent), std::nullopt, "accent #102030 notStored overrideWins", "True"},
        PickCase{"NoColour", QColor(), std::nullopt, "accent #102030 notStored overrideWins", "True"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ShownCase {
    const char* name;
    const char* file;
    std::optional<Color> platform;
    QColor shown;
};

void PrintTo(const ShownCase& c, std::ostream* out)
{
    *out << c.name;
}

class ShownAccent : public SettingsViewModelTest, public testing::WithParamInterface<ShownCase> {};

// The picker shows the user's colour, else the wallpaper's, else the desktop's, else none.
TEST_P(ShownAccent, FollowsThePrecedence)
{
    // Set before Make, since the colour shown is taken when the model is built.
    platformAccent = GetParam().platform;
    Make(GetParam().file);
    EXPECT_EQ(model->CurrentAccentColor(), GetParam().shown);
}

// The short form "#0F0" is shown as (0, 255, 0); an empty override falls through to the wallpaper
// colour; an empty file falls to the platform's (1, 2, 3); with no platform colour the picker
// shows an invalid QColor.
INSTANTIATE_TEST_SUITE_P(
    Sources, ShownAccent,
    testing::Values(ShownCase{"Override", R"({"AccentColor":"#102030","AccentColorOverride":"#0F0"})",
                              Color{255, 1, 2, 3}, QColor(0, 255, 0)},
                    ShownCase{"EmptyOverrideGivesWallpaper", R"({"AccentColor":"#102030","AccentColorOverride":""})",
                              Color{255, 1, 2, 3}, QColor(0x10, 0x20, 0x30)},
                    ShownCase{"Desktop", R"({})", Color{255, 1, 2, 3}, QColor(1, 2, 3)},
                    ShownCase{"None", R"({})", std::nullopt, QColor()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsViewModelTest, ResetAsksFirstAndCancelChangesNothing)
{
    const std::string file = R"({"AccentColor":"#102030","AccentColorOverride":"#ABCDEF"})";
    Make(file);
    // Reset only asks through confirmResetAccent and keeps the callback; nothing is stored or
    // applied yet.
    model->OnResetAccentColor();
    EXPECT_EQ(Effects(), std::vector<std::string>{"confirm"});
    EXPECT_EQ(log.Count("DBG Resetting accent color"), 1u);
    // Cancel: the callback is never run.
    pendingReset = nullptr;
    EXPECT_EQ(Effects(), std::vector<std::string>{"confirm"});
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(Support::ReadFile(store.Path()), file);
    EXPECT_EQ(model->CurrentAccentColor(), QColor(0xAB, 0xCD, 0xEF));
}

// One reset case: the file, the platform colour, the colour shown afterwards and the hook records
// that follow "confirm".
struct ResetCase {
    const char* name;
    const char* file;
    std::optional<Color> platform;
    QColor shown;
    std::vector<std::string> effects;
};

void PrintTo(const ResetCase& c, std::ostream* out)
{
    *out << c.name;
}

class AccentReset : public SettingsViewModelTest, public testing::WithParamInterface<ResetCase> {};

// Reset clears the user's colour, applies the wallpaper's, and shows the colour now in force without storing
// it; the next pick is the user's again.
TEST_P(AccentReset, ClearsTheOverrideAndShowsTheColourInForce)
{
    platformAccent = GetParam().platform;
    Make(GetParam().file);
    const BaseSettings before = store.Read();
    model->OnResetAccentColor();
    // Asserted first because the next line calls the kept callback, and an empty std::function
    // throws when called.
    ASSERT_TRUE(pendingReset);
    pendingReset();
    // The reset itself waits its turn on the UI thread.
    EXPECT_EQ(writes, 0);

    auto expected = GetParam().effects;
    // The confirm record always comes first, since it was made when the reset was asked for.
    expected.insert(expected.begin(), "confirm");
    EXPECT_EQ(Effects(), expected);
    EXPECT_EQ(model->CurrentAccentColor(), GetParam().shown);
    const BaseSettings settings = store.Read();
    // The override is gone while the wallpaper colour is left exactly as it was.
    EXPECT_EQ(settings.AccentColorOverride, std::nullopt);
    EXPECT_EQ(settings.AccentColor, before.AccentColor);

    // After a reset a new pick is stored as the override again.
    model->SetCurrentAccentColor(QColor(0xAA, 0xBB, 0xCC));
    EXPECT_EQ(store.Read().AccentColorOverride, "#AABBCC");
}

// Without AccentColor the hook gets no colour ("none"); the colour shown then falls to the
// platform's (1, 2, 3) or to none.
INSTANTIATE_TEST_SUITE_P(
    Sources, AccentReset,
    testing::Values(ResetCase{"ToWallpaper",
                              R"({"AccentColor":"#102030","AccentColorOverride":"#ABCDEF"})",
                              Color{255, 1, 2, 3},
                              QColor(0x10, 0x20, 0x30),
                              {"accent #102030 notStored overrideWins"}},
                    ResetCase{"ToDesktop",
                              R"({"AccentColorOverride":"#ABCDEF"})",
                              Color{255, 1, 2, 3},
                              QColor(1, 2, 3),
                              {"accent none notStored overrideWins"}},
                    ResetCase{"ToNone",
                              R"({"AccentColorOverride":"#ABCDEF"})",
                              std::nullopt,
                              QColor(),
                              {"accent none notStored overrideWins"}},
                    // Nothing to clear in the picker: the hook does not run, the file is cleared all the same.
                    ResetCase{
                        "WithoutAColour", R"({"AccentColorOverride":"not a colour"})", std::nullopt, QColor(), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The model is destroyed before the confirmation runs, and the stored override "#ABCDEF" survives
// the callback and the posted events.
TEST_F(SettingsViewModelTest, ResetConfirmedAfterThePageWentDoesNothing)
{
    Make(R"({"AccentColorOverride":"#ABCDEF"})");
    model->OnResetAccentColor();
    model.reset();
    pendingReset();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(store.Read().AccentColorOverride, "#ABCDEF");
}

TEST_F(SettingsViewModelTest, WithoutAWindowNothingIsHandedOn)
{
    // Empty hooks stand for a page with no window: changes are still stored even though there is
    // nothing to hand them to.
    model = std::make_unique<SettingsViewModel>(SettingsViewModel::Hooks{});
    model->SetCurrentAppTheme("Dark");
    model->SetUseManualBlur(false);
    model->SetCurrentAccentColor(QColor(Qt::red));
    model->OnResetAccentColor();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(store.Read().SystemTheme, "Dark");
    EXPECT_EQ(store.Read().AccentColorOverride, "#FF0000");
}

// The version must be three dot-separated numbers; both addresses are the installed guide as a
// fully encoded file URL, feedback with "#reporting-a-problem" added.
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
    // Both desktop variables are unset for this scope, so only the fake process table and the fake
    // desktop decide.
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
