// SPDX-License-Identifier: MIT
// The preferences added after the first fourteen members of settings.json, and the store's announcements of
// changes made by someone else, over real files in a temporary home.
#include "SettingsStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace fs = std::filesystem;
using namespace Chimora;

namespace {

constexpr const char* FirstMembers =
    R"("IncludeSystemSounds":true,"HideWhenMinimized":false,"LaunchStartup":false,"StartMinimized":false,)"
    R"("EnableTransparency":true,"PreventSleep":false,"TwentyFourHourClock":false,"SystemTheme":"System",)"
    R"("Width":null,"Height":null,"BackgroundHash":0,"AccentColor":null,"AccentColorOverride":null,)"
    R"("UseManualBlur":true)";

class SettingsStoreTest : public testing::Test {
protected:
    ~SettingsStoreTest() override { UseTwentyFourHourClock = false; }
    fs::path File() const { return home.AppFolder() / "settings.json"; }
    void Store(const std::string& text) { Support::WriteFile(File(), text); }

    Support::TempHome home;
    Support::CapturedLog log;
    SettingsStore store;
};

// Each added preference: written after the first fourteen, in the table's order, always; read back; its default
// where a file (of an earlier version, or written by anyone who knows only the first fourteen) lacks it.
TEST_F(SettingsStoreTest, AddedPreferencesFollowTheFirstMembersWithTheirDefaults)
{
    struct Case {
        const char* name;
        std::string file;
        bool keepRunning;
        bool noticeShown;
    };
    const Case cases[] = {
        {"first_fourteen_only", std::string("{") + FirstMembers + "}", true, false},
        {"empty_object", "{}", true, false},
        {"both_set", R"({"KeepRunningWhenClosed":false,"KeepRunningNoticeShown":true})", false, true},
        {"before_the_first_members", R"({"KeepRunningNoticeShown":true,"HideWhenMinimized":true})", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store(c.file);
        BaseSettings settings = store.Read();
        EXPECT_EQ(settings.KeepRunningWhenClosed, c.keepRunning);
        EXPECT_EQ(settings.KeepRunningNoticeShown, c.noticeShown);

        store.Write(settings);
        const std::string written = Support::ReadFile(File());
        const std::string added = std::string(R"("KeepRunningWhenClosed":)") + (c.keepRunning ? "true" : "false") +
                                  R"(,"KeepRunningNoticeShown":)" + (c.noticeShown ? "true" : "false") + "}";
        EXPECT_EQ(written.substr(written.size() - added.size()), added) << written;
        EXPECT_NE(written.find(R"("UseManualBlur":true,"KeepRunningWhenClosed")"), std::string::npos) << written;
        EXPECT_EQ(store.Read(), settings);
    }
    EXPECT_TRUE(log.Lines().empty());
}

// An added preference of the wrong type is damage like any other: the file is kept and reads as the defaults.
TEST_F(SettingsStoreTest, AddedPreferenceOfTheWrongTypeMakesTheFileUnreadable)
{
    Store(R"({"KeepRunningWhenClosed":"no","HideWhenMinimized":true})");
    const BaseSettings settings = store.Read();
    EXPECT_FALSE(settings.HideWhenMinimized);
    EXPECT_TRUE(settings.KeepRunningWhenClosed);
    EXPECT_EQ(log.CountContaining("ERR Unable to read settings json file: " + File().string()), 1u);
    ASSERT_TRUE(store.UnreadableCopy());
    EXPECT_EQ(Support::ReadFile(*store.UnreadableCopy()), R"({"KeepRunningWhenClosed":"no","HideWhenMinimized":true})");
}

// A change someone else makes to the file is announced once when the store looks again, and its 24-hour clock
// reaches the time texts; the store's own writes, and a file that did not change, are not announced again.
TEST_F(SettingsStoreTest, ReloadAnnouncesOnlyWhatOthersChanged)
{
    Store(R"({"SystemTheme":"Light"})");
    std::vector<BaseSettings> announced;
    const auto subscription = store.Subscribe([&](const BaseSettings& s) { announced.push_back(s); });
    store.Reload(); // the first look: nobody held anything older
    EXPECT_TRUE(announced.empty());

    store.Update([](BaseSettings& s) { s.Width = 900; });
    store.Reload();
    EXPECT_EQ(announced.size(), 1u); // the write only

    Store(R"({"SystemTheme":"Dark","TwentyFourHourClock":true})");
    store.Read(); // an ordinary read in between changes nothing of what is announced
    store.Reload();
    store.Reload();
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[1].SystemTheme, "Dark");
    EXPECT_TRUE(UseTwentyFourHourClock);

    // Damaged (a hand edit with a slip, or another program half-way through writing it): the copy is kept and
    // named once, and what is in force stays.
    Store(R"({"SystemTheme":"Dark",})");
    store.Reload();
    store.Reload();
    EXPECT_EQ(announced.size(), 2u);
    EXPECT_TRUE(store.UnreadableCopy());
    EXPECT_TRUE(UseTwentyFourHourClock);
    // Still damaged when the program next writes: the write starts from the defaults.
    store.Update([](BaseSettings& s) { s.Width = 901; });
    store.Reload();
    ASSERT_EQ(announced.size(), 3u);
    EXPECT_EQ(announced[2].SystemTheme, "System");
    ASSERT_TRUE(store.UnreadableCopy());
    EXPECT_EQ(fs::path(*store.UnreadableCopy()).parent_path(), home.AppFolder());
    EXPECT_EQ(log.CountContaining("ERR Unreadable settings file kept as "), 1u);
    EXPECT_FALSE(UseTwentyFourHourClock); // the texts follow what was written
}

// A subscription leaves when it goes: a handler whose captures are gone is never called.
TEST_F(SettingsStoreTest, SubscriptionLeavesWhenItGoes)
{
    auto count = std::make_unique<int>(0);
    {
        const auto subscription = store.Subscribe([counted = count.get()](const BaseSettings&) { ++*counted; });
        store.Write(BaseSettings());
    }
    store.Write(BaseSettings());
    EXPECT_EQ(*count, 1);

    SettingsStore::Subscription moved = store.Subscribe([counted = count.get()](const BaseSettings&) { ++*counted; });
    SettingsStore::Subscription kept = std::move(moved);
    moved.Reset(); // an empty one: nothing happens
    store.Write(BaseSettings());
    EXPECT_EQ(*count, 2);
    kept = SettingsStore::Subscription();
    store.Write(BaseSettings());
    EXPECT_EQ(*count, 2);

    // One handler ends another's subscription: the other is not called from then on, in this round either.
    SettingsStore::Subscription second;
    const auto first = store.Subscribe([&second](const BaseSettings&) { second.Reset(); });
    second = store.Subscribe([counted = count.get()](const BaseSettings&) { ++*counted; });
    store.Write(BaseSettings());
    EXPECT_EQ(*count, 2);
}

} // namespace
