// SPDX-License-Identifier: MIT
#include "AlertDatabaseFixture.h"
#include "AppUtils.h"
#include "FileUtils.h"
#include "JsonReader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace Chimora;
using namespace std::chrono;
using Support::AlertDatabaseTest;
using Support::ExampleAlert;
using Support::ExampleLine;

namespace {

// With no file present, a read creates the app folder and nothing else. Saving an empty list
// writes "[]", and none of this logs anything.
TEST_F(AlertDatabaseTest, FirstStartCreatesTheFolderAndReadsNothing)
{
    EXPECT_TRUE(AppUtils::ReadDb().empty());
    EXPECT_TRUE(fs::is_directory(home.AppFolder()));
    EXPECT_FALSE(fs::exists(File()));
    AppUtils::WriteDb({});
    EXPECT_EQ(Support::ReadFile(File()), "[]");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AlertDatabaseTest, ExampleAlertIsWrittenByteForByteAndReadsBack)
{
    AppUtils::WriteDb({ExampleAlert()});
    EXPECT_EQ(Support::ReadFile(File()), ExampleLine);

    const auto alerts = AppUtils::ReadDb();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->Title(), "Stretch");
    EXPECT_EQ(alerts[0]->EndTime(), hours(17));
    EXPECT_EQ(alerts[0]->ReminderOffset(), -300);
    EXPECT_TRUE(alerts[0]->GetDay(5).IsEnabled());
    EXPECT_FALSE(alerts[0]->GetDay(6).IsEnabled());
    EXPECT_EQ(AlertJson::Write(alerts), ExampleLine);
}

TEST_F(AlertDatabaseTest, EscapedTextsReadBackUnchanged)
{
    auto alert = ExampleAlert();
    alert->SetTitle("Caf\xC3\xA9 \"break\" <3 \xF0\x9F\x8E\xB5");
    // An unset sound is written as JSON null and reads back as nullopt, not as an empty string.
    alert->SetReminderSound(std::nullopt);
    AppUtils::WriteDb({alert});
    const std::string text = Support::ReadFile(File());
    EXPECT_NE(text.find(R"("Title":"Caf\u00E9 \u0022break\u0022 \u003C3 \uD83C\uDFB5")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("ReminderSound":null)"), std::string::npos);

    const auto alerts = AppUtils::ReadDb();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->Title(), alert->Title());
    EXPECT_EQ(alerts[0]->ReminderSoundValue(), std::nullopt);
    EXPECT_EQ(AlertJson::Write(alerts), text);
}

TEST_F(AlertDatabaseTest, MissingMembersTakeTheConstructorValues)
{
    // The text has a byte order mark, a null weekday, an unknown member, a null list entry and a
    // StartTime given in days. The null entry is skipped, so three entries read as two alerts.
    // Monday reads as disabled, the missing Id becomes a new 36-character one, and nothing is
    // logged.
    Store("\xEF\xBB\xBF[{\"Title\":\"A\",\"Monday\":null,\"Tuesday\":{\"IsEnabled\":true},\"Extra\":{\"x\":[1]}},"
          "null,{\"Id\":\"kept\",\"StartTime\":\"1.00:00:00.5\"}]");
    const auto alerts = AppUtils::ReadDb();
    // On failure, shows the first logged line as the likely reason.
    ASSERT_EQ(alerts.size(), 2u) << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_EQ(alerts[0]->AlertInterval(), 900);
    EXPECT_EQ(alerts[0]->Id().size(), 36u);
    EXPECT_FALSE(alerts[0]->GetDay(1).IsEnabled());
    EXPECT_TRUE(alerts[0]->GetDay(2).IsEnabled());
    EXPECT_EQ(alerts[1]->Id(), "kept");
    EXPECT_EQ(alerts[1]->StartTime(), days(1) + milliseconds(500));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AlertDatabaseTest, TopLevelNullReadsAsEmpty)
{
    // A top-level null is an empty list, not a damaged file.
    Store("null");
    EXPECT_TRUE(AppUtils::ReadDb().empty());
    EXPECT_TRUE(log.Lines().empty());
}

// Each parameter is a text that must be refused as a whole: no alert is taken from it.
class AlertDatabaseRejects : public AlertDatabaseTest, public testing::WithParamInterface<std::string> {};

TEST_P(AlertDatabaseRejects, WholeFileIsUnreadableAndKeptAside)
{
    Store(GetParam());
    EXPECT_TRUE(AppUtils::ReadDb().empty());
    // Exactly one error line, naming the path, for the refused file.
    EXPECT_EQ(log.CountContaining("ERR Unable to read alerts json file: " + File().string() + ". Message: "), 1u);

    // The next save must not cost the user the damaged original.
    AppUtils::WriteDb({ExampleAlert()});
    // One copy holds the refused bytes unchanged, while the file itself now holds the new list.
    const auto copies = SetAsideCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(Support::ReadFile(copies[0]), GetParam());
    EXPECT_EQ(Support::ReadFile(File()), ExampleLine);
}

// Wrong types for a time, an integer, a bool, a string and a weekday; 2147483648, which is one
// past the largest 32-bit signed integer; an object or a number where a list or record belongs; a
// trailing comma; an unclosed list; empty text; and bytes that begin no list. A null entry is
// accepted, but a number entry is not.
INSTANTIATE_TEST_SUITE_P(Table, AlertDatabaseRejects,
                         testing::Values(R"([{"StartTime":480}])", R"([{"StartTime":"8 o'clock"}])",
                                         R"([{"AlertInterval":900.0}])", R"([{"AlertInterval":2147483648}])",
                                         R"([{"IsEnabled":"true"}])", R"([{"Title":3}])", R"([{"Friday":true}])",
                                         R"([{"Friday":{"IsEnabled":null}}])", R"({"Id":"x"})", R"([1])",
                                         R"([{"Title":"a",}])", "[{\"Title\":\"a\"}", "", "\xFF\xFE["));

// A title saved by another program in Latin-1 must not cost the user every alert.
TEST_F(AlertDatabaseTest, BytesThatAreNotUtf8ReadAsReplacementCharacters)
{
    const std::string latin1 = R"([{"Title":"Caf)"
                               "\xE9"
                               R"("},{"Title":"Tea"}])";
    Store(latin1);
    // The stray byte spoils only its own title. Both alerts read, and no ERR is logged.
    const auto alerts = AppUtils::ReadDb();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0]->Title(), "Caf\xEF\xBF\xBD");
    EXPECT_EQ(alerts[1]->Title(), "Tea");
    EXPECT_EQ(log.CountContaining("ERR"), 0u);

    // The save writes U+FFFD where the file held another byte, so the original is kept first.
    AppUtils::WriteDb(alerts);
    const auto copies = SetAsideCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(Support::ReadFile(copies[0]), latin1);
    EXPECT_NE(Support::ReadFile(File()).find(R"("Title":"Caf\uFFFD")"), std::string::npos);
}

// A long list is parsed a piece at a time; wherever the pieces are cut, the list read (or the error given) must
// be the one the whole text gives, also when texts hold the "},{" that pieces are cut at.
TEST(AlertJsonPieces, ReadAsTheWholeTextReads)
{
    std::vector<std::shared_ptr<AlertItem>> list;
    // Each title holds "},{" as plain text, after an escaped quote or after a backslash. A reader
    // that cut pieces at every raw "},{" would split inside a string.
    for (const char* title : {"a},{b", "\"},{\"Id\":\"x\"}", "},{", "plain", "\\\"},{", "Caf\xC3\xA9 },{"}) {
        auto alert = ExampleAlert();
        alert->SetTitle(title);
        list.push_back(alert);
    }
    const std::string written = AlertJson::Write(list);
    std::string spaced = written;
    // Advancing by 5 skips the "} , {" just written, which itself no longer contains "},{".
    for (size_t at = 0; (at = spaced.find("},{", at)) != std::string::npos; at += 5)
        spaced.replace(at, 3, "} , {");
    std::string withNull = written;
    // find returns the position of '}', and +1 is the comma, which becomes ",null,". The result is
    // "},null,{", an entry that is skipped.
    withNull.replace(withNull.find("},{") + 1, 1, ",null,");
    std::string latin1 = written;
    // Puts one non-UTF-8 byte in the "plain" title. The list must read as repaired, not as an
    // error.
    latin1.replace(latin1.rfind("plain"), 5, "pl\xE4in");
    std::string typeThenSyntax = written;
    // 13 is the length of "\"SortOrder\":0". The type error comes first in the text, and the comma
    // inserted before the closing "}]" adds a later syntax error. The expected message shows that
    // the syntax error is the one reported.
    typeThenSyntax.replace(typeThenSyntax.find("\"SortOrder\":0"), 13, "\"SortOrder\":\"0\"");
    typeThenSyntax.insert(typeThenSyntax.size() - 2, ",");
    std::string typeError = written;
    // 19 is the length of {"IsEnabled":false}. rfind picks the last alert's Saturday and replaces
    // that object with true.
    typeError.replace(typeError.rfind("{\"IsEnabled\":false}"), 19, "true");
    struct Case {
        const char* name;
        std::string text;
        const char* error; // the start of the message, or null when the list reads
    };
    const Case cases[] = {
        {"written", written, nullptr},
        {"byte_order_mark_and_spaces", "\xEF\xBB\xBF \n" + written + "\r\n", nullptr},
        {"spaced", spaced, nullptr},
        {"null_between", withNull, nullptr},
        {"not_utf8", latin1, nullptr},
        {"syntax_error_after_type_error", typeThenSyntax, "The file is not valid JSON"},
        {"type_error", typeError, "The value of 'Saturday' is not a weekday object"},
        {"two_lists", written + "," + written, "The file is not valid JSON"},
        {"list_then_garbage", written + "]", "The file is not valid JSON"},
        {"empty", " [ ] ", nullptr},
    };
    // Folds the repaired flag, the rewritten list or the error message into one string, so a
    // piecewise read must match the whole read on all three.
    const auto outcome = [](const std::string& text, size_t pieceBytes) {
        try {
            bool repaired = false;
            const auto alerts = AlertJson::ReadInPiecesOf(text, pieceBytes, &repaired);
            return std::string(repaired ? "repaired " : "") + AlertJson::Write(alerts);
        } catch (const JsonReadError& e) {
            return std::string("error: ") + e.what();
        }
    };
    for (const auto& c : cases) {
        // A piece larger than the text reads it in one piece, which is the reference result.
        const std::string whole = outcome(c.text, c.text.size() + 1);
        if (c.error)
            EXPECT_EQ(whole.rfind(std::string("error: ") + c.error, 0), 0u) << c.name << ": " << whole;
        else
            EXPECT_EQ(whole.rfind("error", 0), std::string::npos) << c.name << ": " << whole;
        // One-byte pieces split every escape and multi-byte character, and the larger sizes cut
        // records at other points.
        for (const size_t pieceBytes : {1, 7, 300, 900})
            EXPECT_EQ(outcome(c.text, pieceBytes), whole) << c.name << " in pieces of " << pieceBytes;
    }
    // Checks the count directly, so a list that loses records the same way in both reads still
    // fails.
    EXPECT_EQ(AlertJson::ReadInPiecesOf(written, 1).size(), list.size());
}

TEST_F(AlertDatabaseTest, ReadingOneDamagedFileAgainKeepsOneCopy)
{
    // The first read sets the copy aside. Reading the same damaged bytes again adds no further
    // copy.
    Store("[{\"Title\":3}]");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(AppUtils::ReadDb().empty());
    EXPECT_EQ(SetAsideCopies().size(), 1u);
}

TEST_F(AlertDatabaseTest, NoFileInPlaceOfTheDatabaseEndsOrBlocksTheProgram)
{
    struct Case {
        const char* name;
        void (*plant)(const fs::path& file);
        bool copyKept;
    };
    // A fifo would block an open, /dev/zero never ends, and a self-link cannot be opened. None of
    // these is copied aside. Only the regular file one byte over 64 MiB is refused by size, and
    // that file is kept.
    const Case cases[] = {
        {"fifo", [](const fs::path& f) { ::mkfifo(f.c_str(), 0600); }, false},
        {"link_to_dev_zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, false},
        {"link_loop", [](const fs::path& f) { fs::create_symlink(f, f); }, false},
        {"over_64_megabytes",
         [](const fs::path& f) { Support::WriteFile(f, "[]"), fs::resize_file(f, (64 << 20) + 1); }, true},
    };
    fs::create_directories(home.AppFolder());
    for (const auto& c : cases) {
        Support::CapturedLog caseLog;
        c.plant(File());
        EXPECT_TRUE(AppUtils::ReadDb().empty()) << c.name;
        EXPECT_EQ(caseLog.CountContaining("ERR Unable to read alerts json file: " + File().string()), 1u) << c.name;

        // Each save replaces the planted entry with a regular file that holds the list.
        AppUtils::WriteDb({ExampleAlert()});
        EXPECT_EQ(Support::ReadFile(File()), ExampleLine) << c.name;
        const auto copies = SetAsideCopies();
        EXPECT_EQ(copies.size(), c.copyKept ? 1u : 0u) << c.name;
        for (const auto& copy : copies) {
            // The kept copy is the full oversized file. It is removed so that the next case counts
            // from zero.
            EXPECT_EQ(fs::file_size(copy), (64u << 20) + 1) << c.name;
            fs::remove(copy);
        }
        fs::remove(File());
    }
}

TEST_F(AlertDatabaseTest, FailedWriteIsLoggedAndLeavesTheFolderAlone)
{
    // A non-empty folder stands where the file goes, so the save must fail. It must be logged once
    // and must not remove what is in the way.
    fs::create_directories(File() / "blocker");
    EXPECT_THROW(AppUtils::WriteDb({ExampleAlert()}), std::exception);
    EXPECT_EQ(log.CountContaining("ERR Unable to write alerts json file: " + File().string() + ". Message: "), 1u);
    EXPECT_TRUE(fs::is_directory(File() / "blocker"));
}

} // namespace
