// SPDX-License-Identifier: MIT
#include "FileSystemCalls.h"
#include "FileUtils.h"
#include "SettingsStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace Chimora;

namespace {

// The fourteen first members in their fixed form and order, then the preferences added since, in theirs.
constexpr const char* FirstMembers =
    R"({"IncludeSystemSounds":true,"HideWhenMinimized":false,"LaunchStartup":false,"StartMinimized":false,)"
    R"("EnableTransparency":true,"PreventSleep":false,"TwentyFourHourClock":false,"SystemTheme":"System",)"
    R"("Width":null,"Height":null,"BackgroundHash":0,"AccentColor":null,"AccentColorOverride":null,"UseManualBlur":true)";
// The exact compact text a default BaseSettings serializes to: members in fixed order, and null
// for each unset optional.
const std::string DefaultLine =
    std::string(FirstMembers) + R"(,"KeepRunningWhenClosed":true,"KeepRunningNoticeShown":false})";

// Points File at settings.json in the temporary home's app folder. SetAsideCopies finds the copies
// named settings.json.unreadable- followed by a suffix.
class SettingsFileTest : public testing::Test {
protected:
    fs::path File() const { return home.AppFolder() / "settings.json"; }
    void Store(const std::string& text) { Support::WriteFile(File(), text); }
    std::vector<fs::path> SetAsideCopies() const
    {
        return Support::FilesStartingWith(home.AppFolder(), "settings.json.unreadable-");
    }

    Support::TempHome home;
    Support::CapturedLog log;
};

TEST_F(SettingsFileTest, DefaultRecordWritesTheKnownLine)
{
    // ToJson and WriteSettings must agree byte for byte with DefaultLine.
    EXPECT_EQ(BaseSettings().ToJson(), DefaultLine);
    BaseSettings settings;
    FileUtils::WriteSettings(settings);
    EXPECT_EQ(Support::ReadFile(File()), DefaultLine); // no byte-order mark, no line break
}

TEST_F(SettingsFileTest, NoFileGivesDefaultsWithoutTransparencyHereAndCreatesNothing)
{
    // The flag is set to true first so the test can show that reading a missing file leaves it
    // alone.
    UseTwentyFourHourClock = true;
    const auto settings = FileUtils::ReadSettings();
    BaseSettings expected;
    expected.EnableTransparency = false; // this system is not the Windows version that has it
    EXPECT_EQ(settings, expected);
    // Reading creates the app folder but not the file.
    EXPECT_TRUE(fs::is_directory(home.AppFolder()));
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_TRUE(UseTwentyFourHourClock); // untouched by a missing file
    // A missing file is not an error and logs nothing.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SettingsFileTest, RoundTripKeepsEveryField)
{
    BaseSettings settings;
    // The changed fields cover a null optional, a fractional double, a large negative 64-bit
    // value, and an empty string that must stay distinct from null.
    settings.IncludeSystemSounds = false;
    settings.TwentyFourHourClock = true;
    settings.SystemTheme = std::nullopt;
    settings.Width = 812.5;
    settings.BackgroundHash = -4242424242424242;
    settings.AccentColor = "#1A2B3C";
    settings.AccentColorOverride = "";
    FileUtils::WriteSettings(settings);
    EXPECT_EQ(FileUtils::ReadSettings(), settings);
    // A null theme is written as null rather than left out, and 812.5 is written exactly.
    EXPECT_NE(Support::ReadFile(File()).find(
                  R"("SystemTheme":null,"Width":812.5,"Height":null,"BackgroundHash":-4242424242424242)"),
              std::string::npos);
}

// Each case gives the file text and the TwentyFourHourClock and EnableTransparency values expected
// after reading it.
struct ReadCase {
    const char* name;
    std::string text;
    bool twentyFourHour;
    bool transparency;
};

class SettingsAccepted : public SettingsFileTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsAccepted, ReadsWithoutError)
{
    // The flag starts at the opposite of the expected value, so the check below proves the read
    // set it.
    UseTwentyFourHourClock = !GetParam().twentyFourHour;
    Store(GetParam().text);
    const auto settings = FileUtils::ReadSettings();
    EXPECT_EQ(settings.TwentyFourHourClock, GetParam().twentyFourHour);
    // Every read of the file sets the flag, so a hand edit reaches the time texts.
    EXPECT_EQ(UseTwentyFourHourClock, GetParam().twentyFourHour);
    EXPECT_EQ(settings.EnableTransparency, GetParam().transparency);
    EXPECT_TRUE(log.Lines().empty());
}

// "null" gives the defaults without transparency, like a missing file, while "{}" keeps the
// constructor's transparency. A UTF-8 byte-order mark is skipped, unknown keys are skipped
// together with their nested values, keys match case exactly, and of two duplicate keys the last
// one wins.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsAccepted,
    testing::Values(
        ReadCase{"null_gives_defaults", "null", false, false},
        ReadCase{"empty_object_keeps_constructor_defaults", "{}", false, true},
        ReadCase{"byte_order_mark", "\xEF\xBB\xBF{\"TwentyFourHourClock\":true}", true, true},
        ReadCase{"unknown_key_skipped", R"({"Mystery":[1,{"a":null}],"TwentyFourHourClock":true})", true, true},
        ReadCase{"last_duplicate_wins", R"({"TwentyFourHourClock":true,"TwentyFourHourClock":false})", false, true},
        ReadCase{"keys_match_case", R"({"twentyfourhourclock":true})", false, true}),
    [](const auto& info) { return info.param.name; });

// Each parameter finishes a text that begins with a valid member, so only the suffix makes the
// file unreadable.
class SettingsRejected : public SettingsFileTest, public testing::WithParamInterface<std::string> {};

TEST_P(SettingsRejected, LogsAndGivesDefaults)
{
    UseTwentyFourHourClock = true;
    Store(R"({"TwentyFourHourClock":true,)" + GetParam());
    const auto settings = FileUtils::ReadSettings();
    // A rejected file gives the defaults, not the true value that was half-read before the error.
    EXPECT_FALSE(settings.TwentyFourHourClock);
    EXPECT_FALSE(settings.EnableTransparency);
    EXPECT_TRUE(UseTwentyFourHourClock); // a failed read does not change the flag
    EXPECT_EQ(log.CountContaining("ERR Unable to read settings json file: " + File().string() + ". Message: "), 1u);
}

// The cases are: null for a bool, a string for a number, a fraction for the hash, 2^63 (one past
// the largest signed 64-bit value), null for the hash, a number for the theme, 1 for a bool, a
// trailing comma, a comment, a cut-off object, and text after the object.
INSTANTIATE_TEST_SUITE_P(Table, SettingsRejected,
                         testing::Values(R"("PreventSleep":null})", R"("Width":"800"})", R"("BackgroundHash":1.5})",
                                         R"("BackgroundHash":9223372036854775808})", R"("BackgroundHash":null})",
                                         R"("SystemTheme":5})", R"("UseManualBlur":1})", R"("A":1,})",
                                         R"(/* note */ "A":1})", "", R"("A":1}])"));

TEST_F(SettingsFileTest, TopLevelMustBeAnObject)
{
    // An empty text, an array, a number, a string and two objects in a row must each log one
    // error, five in all.
    for (const char* text : {"", "[]", "3", "\"x\"", "{} {}"}) {
        Store(text);
        FileUtils::ReadSettings();
    }
    EXPECT_EQ(log.CountContaining("ERR Unable to read settings json file"), 5u);
}

TEST_F(SettingsFileTest, DamagedFileIsKeptBeforeTheNextWriteReplacesIt)
{
    // The trailing comma makes this hand edit unreadable.
    const std::string handEdit = R"({"TwentyFourHourClock":true,"SystemTheme":"Dark",})";
    Store(handEdit);
    SettingsStore store;
    // The first Read sets a copy aside at once; the second Read must not add another.
    auto settings = store.Read();
    // Kept at once, so the user can be told where it is; reading it again keeps no second copy.
    store.Read();
    ASSERT_EQ(SetAsideCopies().size(), 1u);
    EXPECT_EQ(store.UnreadableCopy(), SetAsideCopies()[0].string());
    EXPECT_EQ(log.CountContaining("ERR Unreadable settings file kept as " + SetAsideCopies()[0].string()), 1u);
    // The damaged file itself stays in place until the next write.
    EXPECT_EQ(Support::ReadFile(File()), handEdit);

    settings.Width = 1000;
    // Writing twice must still leave one copy, holding the original hand edit.
    store.Write(settings);
    store.Write(settings);

    const auto copies = SetAsideCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(Support::ReadFile(copies[0]), handEdit);
    EXPECT_EQ(FileUtils::ReadSettings().Width, 1000);
}

// settings.json kept elsewhere (a dotfiles folder) and linked into the data folder stays there, a link.
TEST_F(SettingsFileTest, ALinkedFileIsSavedThroughTheLink)
{
    const fs::path kept = home.Path() / "dotfiles" / "settings.json";
    fs::create_directories(kept.parent_path());
    fs::create_directories(home.AppFolder());
    Support::WriteFile(kept, DefaultLine);
    // settings.json in the app folder becomes a link to the file kept in dotfiles.
    fs::create_symlink(kept, File());
    BaseSettings settings;
    settings.Width = 1000;
    FileUtils::WriteSettings(settings);
    // The write must go through the link to its target rather than replace the link with a regular
    // file.
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(FileUtils::ReadSettings().Width, 1000);
    EXPECT_NE(Support::ReadFile(kept).find(R"("Width":1000,)"), std::string::npos);
}

TEST_F(SettingsFileTest, SizesOfAnyMagnitudeReadBack)
{
    BaseSettings settings;
    // 0x1p64 is 2^64 and is expected as 1.8446744073709552e+19. Negative zero is expected to be
    // written as 0 and still read back equal.
    settings.Width = 0x1p64;
    settings.Height = -0.0;
    FileUtils::WriteSettings(settings);
    EXPECT_EQ(FileUtils::ReadSettings(), settings);
    EXPECT_NE(Support::ReadFile(File()).find(R"("Width":1.8446744073709552e+19,"Height":0,)"), std::string::npos);
    EXPECT_TRUE(log.Lines().empty());
}

// A file the program may not open holds settings it cannot see: it must neither be replaced nor copied.
TEST_F(SettingsFileTest, AFileThatCannotBeOpenedIsNeverReplaced)
{
    // static, because the capture-less lambda below can reach only a variable it does not capture.
    static std::string blocked;
    blocked = File().string();
    // The original system calls are copied here and restored once the read and write are done.
    const auto saved = FileUtils::SystemCalls();
    // Every open of exactly the settings path fails with EACCES; any other path goes on to ::open.
    FileUtils::SystemCalls().Open = [](const char* path, int flags, mode_t mode) {
        if (blocked == path) {
            errno = EACCES;
            return -1;
        }
        return ::open(path, flags, mode);
    };
    const std::string fourteenSettings = R"({"TwentyFourHourClock":true,"SystemTheme":"Dark"})";
    Store(fourteenSettings);

    const auto settings = FileUtils::ReadSettings();
    FileUtils::WriteSettings(settings);
    FileUtils::SystemCalls() = saved;

    EXPECT_EQ(log.CountContaining("ERR Unable to read settings json file: " + File().string() + ". Message: "), 1u);
    EXPECT_EQ(log.CountContaining("ERR Unable to write settings json file: " + File().string() + ". Message: "), 1u);
    // The file is unchanged and no copy exists, because a file that could not be opened must be
    // neither replaced nor copied.
    EXPECT_EQ(Support::ReadFile(File()), fourteenSettings);
    EXPECT_TRUE(SetAsideCopies().empty());
}

TEST_F(SettingsFileTest, SpecialOrHugeFilesAreUnreadableAndOnlyRealContentIsKept)
{
    // copyKept says whether a set-aside copy holding the original content is expected.
    struct Case {
        const char* name;
        void (*plant)(const fs::path& file);
        bool copyKept;
    };
    const Case cases[] = {
        {"fifo", [](const fs::path& f) { ::mkfifo(f.c_str(), 0600); }, false},
        {"link_to_dev_zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, false},
        {"over_one_megabyte",
         [](const fs::path& f) {
             // 1 << 20 is 1,048,576 spaces, so the file is over one mebibyte even though its text
             // is valid JSON.
             Support::WriteFile(f, R"({"TwentyFourHourClock":true)" + std::string(1 << 20, ' ') + "}");
         },
         true},
    };
    fs::create_directories(home.AppFolder());
    for (const auto& c : cases) {
        Support::CapturedLog caseLog;
        c.plant(File());
        // Only a regular file has content to compare; the FIFO and the link to /dev/zero give an
        // empty original.
        const std::string original = fs::is_regular_file(File()) ? Support::ReadFile(File()) : "";
        auto settings = FileUtils::ReadSettings(); // returns at once, never waits on a FIFO
        EXPECT_FALSE(settings.TwentyFourHourClock) << c.name;
        EXPECT_EQ(caseLog.CountContaining("ERR Unable to read settings json file: " + File().string()), 1u) << c.name;

        settings.Width = 640;
        FileUtils::WriteSettings(settings);
        EXPECT_EQ(FileUtils::ReadSettings().Width, 640) << c.name;
        const auto copies = SetAsideCopies();
        // Only the oversized regular file gets a set-aside copy; the special files get none.
        ASSERT_EQ(copies.size(), c.copyKept ? 1u : 0u) << c.name;
        if (c.copyKept) {
            EXPECT_EQ(Support::ReadFile(copies[0]), original) << c.name;
        }
        // Removing the copies and the file lets the next case start from nothing.
        for (const auto& copy : copies)
            fs::remove(copy);
        fs::remove(File());
    }
}

// The record the program holds changed even when the disk refused it, so the write is announced all the same
// (the 24-hour flag follows the announcement).
TEST_F(SettingsFileTest, FailedWriteIsLoggedAndStillAnnounced)
{
    SettingsStore store;
    // Registers the store behind FileUtils so the free functions announce through it; passing
    // nullptr afterwards removes it again.
    FileUtils::UseSettingsStore(&store);
    std::vector<BaseSettings> announced;
    const auto subscription = store.Subscribe([&](const BaseSettings& written) { announced.push_back(written); });
    // A directory with a child in it sits at the settings path, so the write must fail.
    fs::create_directories(File() / "blocker");
    BaseSettings settings;
    settings.TwentyFourHourClock = true;
    FileUtils::WriteSettings(settings);
    FileUtils::UseSettingsStore(nullptr);
    ASSERT_EQ(announced.size(), 1u);
    // The announcement arrived even though the disk refused the write.
    EXPECT_TRUE(announced[0].TwentyFourHourClock);
    EXPECT_EQ(log.CountContaining("ERR Unable to write settings json file: " + File().string() + ". Message: "), 1u);

    // Because infinity cannot be written as JSON, the write must leave no file at all.
    settings.Width = std::numeric_limits<double>::infinity(); // not expressible in JSON
    fs::remove_all(File());
    FileUtils::WriteSettings(settings);
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(SettingsFileTest, ThemeVariantMatchesExactText)
{
    // Only the exact texts "Light" and "Dark" pick a variant; "dark", "System", null and the empty
    // string all give Default.
    const std::pair<std::optional<std::string>, ThemeVariant> cases[] = {
        {"Light", ThemeVariant::Light},    {"Dark", ThemeVariant::Dark},          {"dark", ThemeVariant::Default},
        {"System", ThemeVariant::Default}, {std::nullopt, ThemeVariant::Default}, {"", ThemeVariant::Default}};
    for (const auto& [text, variant] : cases) {
        BaseSettings settings;
        settings.SystemTheme = text;
        EXPECT_EQ(settings.GetThemeVariant(), variant) << text.value_or("null");
    }
}

TEST_F(SettingsFileTest, ConcurrentUpdateCyclesLoseNothing)
{
    // 4 threads × 25 cycles make 100 increments, so any lost update leaves the final hash below
    // 100.
    constexpr int Threads = 4, Cycles = 25;
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([] {
            for (int i = 0; i < Cycles; ++i)
                FileUtils::UpdateSettings([](BaseSettings& s) { ++s.BackgroundHash; });
        });
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(FileUtils::ReadSettings().BackgroundHash, Threads * Cycles);
    EXPECT_TRUE(log.Lines().empty());
}

// Subscribers hear of every write once, in the order the file saw them, whichever thread wrote; reads are
// never announced.
TEST_F(SettingsFileTest, StoreAnnouncesEachWriteInFileOrder)
{
    constexpr int Threads = 4, Cycles = 25;
    SettingsStore store;
    // push_back has no lock of its own; it relies on announcements being made one at a time under
    // the store's lock.
    std::vector<int64_t> announced; // written under the store's lock
    auto subscription =
        store.Subscribe([&](const BaseSettings& written) { announced.push_back(written.BackgroundHash); });
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([&store] {
            for (int i = 0; i < Cycles; ++i) {
                store.Update([](BaseSettings& s) { ++s.BackgroundHash; });
                store.Read();
            }
        });
    for (auto& worker : workers)
        worker.join();
    ASSERT_EQ(announced.size(), size_t{Threads * Cycles});
    // The i-th announcement must carry i + 1, so announcements follow the order in which the
    // increments reached the file, and none is missing.
    for (size_t i = 0; i < announced.size(); ++i)
        ASSERT_EQ(announced[i], static_cast<int64_t>(i + 1)) << i;

    // Once the subscription is reset, a further write must not be announced.
    subscription.Reset();
    store.Write(BaseSettings());
    EXPECT_EQ(announced.size(), size_t{Threads * Cycles});
}

// A subscriber may look at the settings, and leave, while it is being told of a write.
TEST_F(SettingsFileTest, StoreSubscriberMayReadAndLeaveDuringItsAnnouncement)
{
    SettingsStore store;
    std::vector<std::optional<double>> seen;
    // Declared before Subscribe so that the callback can reset it from inside.
    SettingsStore::Subscription subscription;
    subscription = store.Subscribe([&](const BaseSettings&) {
        // Reading the store inside the callback must see the written Width of 700 without
        // blocking.
        seen.push_back(store.Read().Width);
        subscription.Reset();
    });
    BaseSettings settings;
    settings.Width = 700;
    store.Write(settings);
    store.Write(settings);
    // Only one entry is recorded, because the subscriber left during the first announcement and so
    // missed the second write.
    EXPECT_EQ(seen, std::vector<std::optional<double>>{700.0});
}

} // namespace
