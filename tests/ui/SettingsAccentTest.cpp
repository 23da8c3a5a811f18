// SPDX-License-Identifier: MIT
// The settings page's model and the accent colour: a picked colour is the user's, the picker shows the colour in
// force, and the reset asks first, clears the user's colour and shows the wallpaper's or the desktop's.
#include "SettingsViewModelFixture.h"

#include <ostream>

namespace Chimora {
namespace {

using Support::SettingsViewModelTest;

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
    Make(R"({"AccentColor":"#102030","AccentColorOverride":"#ABCDEF"})");
    model->SetCurrentAccentColor(GetParam().picked);
    const BaseSettings settings = store.Read();
    EXPECT_EQ(settings.AccentColorOverride, GetParam().stored);
    EXPECT_EQ(settings.AccentColor, "#102030");
    EXPECT_EQ(Effects(), std::vector<std::string>{GetParam().effect});
    EXPECT_EQ(log.Count(std::string("DBG Resetting accent color override: ") + GetParam().logged), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Colors, AccentPick,
    testing::Values(PickCase{"Red", QColor(255, 0, 0), "#FF0000", "accent #FF0000", "False"},
                    PickCase{"HalfTransparentRed", QColor(255, 0, 0, 128), "#FF0000", "accent #FF0000", "False"},
                    PickCase{"Transparent", QColor(Qt::transparent), std::nullopt, "accent #102030", "True"},
                    PickCase{"NoColour", QColor(), std::nullopt, "accent #102030", "True"}),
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
    platformAccent = GetParam().platform;
    Make(GetParam().file);
    EXPECT_EQ(model->CurrentAccentColor(), GetParam().shown);
}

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
    ASSERT_TRUE(pendingReset);
    pendingReset();
    // The reset itself waits its turn on the UI thread.
    EXPECT_EQ(writes, 0);

    auto expected = GetParam().effects;
    expected.insert(expected.begin(), "confirm");
    EXPECT_EQ(Effects(), expected);
    EXPECT_EQ(model->CurrentAccentColor(), GetParam().shown);
    const BaseSettings settings = store.Read();
    EXPECT_EQ(settings.AccentColorOverride, std::nullopt);
    EXPECT_EQ(settings.AccentColor, before.AccentColor);

    model->SetCurrentAccentColor(QColor(0xAA, 0xBB, 0xCC));
    EXPECT_EQ(store.Read().AccentColorOverride, "#AABBCC");
}

INSTANTIATE_TEST_SUITE_P(
    Sources, AccentReset,
    testing::Values(
        ResetCase{"ToWallpaper",
                  R"({"AccentColor":"#102030","AccentColorOverride":"#ABCDEF"})",
                  Color{255, 1, 2, 3},
                  QColor(0x10, 0x20, 0x30),
                  {"accent #102030"}},
        ResetCase{"ToDesktop",
                  R"({"AccentColorOverride":"#ABCDEF"})",
                  Color{255, 1, 2, 3},
                  QColor(1, 2, 3),
                  {"accent desktop"}},
        ResetCase{"ToNone", R"({"AccentColorOverride":"#ABCDEF"})", std::nullopt, QColor(), {"accent desktop"}},
        // Nothing to clear in the picker: the hook does not run, the file is cleared all the same.
        ResetCase{
            "WithoutAColour", R"({"AccentColorOverride":"not a colour"})", std::nullopt, QColor(), {"accent desktop"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsViewModelTest, ResetConfirmedAfterThePageWentDoesNothing)
{
    Make(R"({"AccentColorOverride":"#ABCDEF"})");
    model->OnResetAccentColor();
    model.reset();
    pendingReset();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(store.Read().AccentColorOverride, "#ABCDEF");
}

} // namespace
} // namespace Chimora
