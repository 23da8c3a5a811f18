// SPDX-License-Identifier: MIT
#include "Log.h"
#include "FileUtils.h"
#include "LogConfiguration.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/basic_file_sink.h>

#include <algorithm>

namespace fs = std::filesystem;
using namespace Chimora;

namespace {

// The event keeps a pointer to tmpl, so tmpl must outlive it; the timestamp is fixed at 1.234 s
// after the epoch.
LogEvent MakeEvent(const MessageTemplate& tmpl, LogProperties properties, LogLevel level = LogLevel::Information)
{
    LogEvent event;
    event.timestamp = std::chrono::system_clock::from_time_t(0) + std::chrono::milliseconds(1234);
    event.level = level;
    event.messageTemplate = &tmpl;
    event.properties = std::move(properties);
    return event;
}

TEST(MessageTemplate, FillsHolesInArgumentOrder)
{
    // Bind pairs each hole with the next argument, taking the names from the template and the
    // values from the arguments.
    const auto properties = Log::Detail::Bind("Unable to read alerts json file: {Path}. Message: {Message}",
                                              std::string("/x/alerts.json"), "bad \"json\"");
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0].first, "Path");
    EXPECT_EQ(properties[1].first, "Message");

    const MessageTemplate tmpl("Unable to read alerts json file: {Path}. Message: {Message}");
    // With true, strings are written bare; with false they are quoted, with inner quotes left as
    // they are.
    EXPECT_EQ(RenderMessage(tmpl, properties, true),
              "Unable to read alerts json file: /x/alerts.json. Message: bad \"json\"");
    EXPECT_EQ(RenderMessage(tmpl, properties, false),
              "Unable to read alerts json file: \"/x/alerts.json\". Message: \"bad \"json\"\"");
}

TEST(MessageTemplate, KeepsUnfilledHolesAndEscapedBraces)
{
    // A doubled brace is a literal brace, a hole without a value stays as written, and "{not a
    // hole}", with its spaces, is no property name.
    const MessageTemplate tmpl("{{literal}} {Count} of {Total} {not a hole}");
    const LogProperties properties{{"Count", int64_t{3}}};
    EXPECT_EQ(RenderMessage(tmpl, properties, true), "{literal} 3 of {Total} {not a hole}");
    EXPECT_EQ(tmpl.PropertyNames(), (std::vector<std::string>{"Count", "Total"}));
}

TEST(OutputTemplate, DefaultConsoleLine)
{
    const MessageTemplate tmpl("Loaded alerts from database: {Count}");
    auto event = MakeEvent(tmpl, {{"Count", int64_t{4}}}, LogLevel::Debug);
    const std::string line = OutputTemplate(OutputTemplate::Default).Render(event);
    // The time depends on the local zone, so only the length is compared against a placeholder
    // line, along with the text after the 9 characters "[hh:mm:ss".
    ASSERT_EQ(line.size(), std::string("[hh:mm:ss DBG] Loaded alerts from database: 4\n").size()) << line;
    EXPECT_EQ(line.substr(9), " DBG] Loaded alerts from database: 4\n");

    // An exception is written on its own line after the message, and Fatal shows as FTL.
    event.exception = "std::runtime_error: disk full";
    event.level = LogLevel::Fatal;
    EXPECT_NE(OutputTemplate(OutputTemplate::Default)
                  .Render(event)
                  .find("FTL] Loaded alerts from database: 4\nstd::runtime_error: disk full\n"),
              std::string::npos);
}

TEST(JsonLines, KeepsEachPropertyAsAField)
{
    const MessageTemplate tmpl("Next alert time for {Title}: {Time}");
    const auto event = MakeEvent(tmpl, {{"Title", std::string("Caf\xC3\xA9")}, {"Time", LogValue{}}});
    const std::string line = RenderJsonLine(event);
    EXPECT_NE(line.find(R"("Level":"Information","MessageTemplate":"Next alert time for {Title}: {Time}")"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find(R"("Properties":{"Title":"Caf\u00E9","Time":null}})"), std::string::npos) << line;
    EXPECT_EQ(line.back(), '\n');
}

class LogConfigurationTest : public testing::Test {
protected:
    // Settings files go to the home's bin folder, where Build looks for them.
    void Write(const std::string& name, const std::string& text)
    {
        Support::WriteFile(home.Path() / "bin" / name, text);
    }
    // problem is cleared first, so a message from an earlier Build can't satisfy a check on a
    // later one.
    std::shared_ptr<Logger> Build(const std::string& environment = "Production")
    {
        problem.clear();
        return LogConfiguration::Build(home.Path() / "bin", environment, home.Path() / "logs", problem);
    }
    Support::TempHome home;
    std::string problem;
};

TEST_F(LogConfigurationTest, MissingOrBrokenFileGivesNoLoggerAndSaysWhy)
{
    EXPECT_EQ(Build(), nullptr);
    EXPECT_NE(problem.find("appsettings.json was not found"), std::string::npos);

    // Broken JSON, an unknown level, an unknown sink type and a file without "Logging" each give
    // no logger.
    for (const char* text : {"{", R"({"Logging":{"MinimumLevel":"Loud"}})",
                             R"({"Logging":{"Sinks":[{"Type":"Printer"}]}})", R"({"Other":{}})"}) {
        Write("appsettings.json", text);
        EXPECT_EQ(Build(), nullptr) << text;
        EXPECT_FALSE(problem.empty()) << text;
    }
}

TEST_F(LogConfigurationTest, EnvironmentFileOverridesLevelAndSinks)
{
    Write("appsettings.json", R"({"Logging":{"MinimumLevel":"Debug","Sinks":[{"Type":"File","Path":"base.log"}]}})");
    Write("appsettings.Development.json",
          R"({"Logging":{"MinimumLevel":"Warning","Sinks":[{"Type":"JsonFile","Path":"dev.jsonl"}]}})");

    // No appsettings.Production.json is written, so Production keeps the base file's Debug level.
    auto production = Build();
    ASSERT_NE(production, nullptr);
    EXPECT_EQ(production->MinimumLevel(), LogLevel::Debug);

    auto development = Build("Development");
    ASSERT_NE(development, nullptr) << problem;
    EXPECT_EQ(development->MinimumLevel(), LogLevel::Warning);

    const MessageTemplate tmpl("Unable to write settings json file: {Path}. Message: {Message}");
    auto event = MakeEvent(tmpl, {{"Path", std::string("/s.json")}, {"Message", std::string("full")}}, LogLevel::Error);
    development->Write(event);
    development->Flush();
    std::string written;
    // The file is found by its "dev" prefix rather than by the exact name "dev.jsonl".
    for (const auto& entry : fs::directory_iterator(home.Path() / "logs"))
        if (entry.path().filename().string().rfind("dev", 0) == 0)
            written = Support::ReadFile(entry.path());
    EXPECT_NE(written.find(R"("Properties":{"Path":"/s.json","Message":"full"})"), std::string::npos) << written;
}

TEST_F(LogConfigurationTest, UnwritableLogFolderCostsOnlyTheFileSink)
{
    // A plain file where the log folder belongs makes the file sink fail, while the Console sink
    // still gives a logger.
    Support::WriteFile(home.Path() / "logs", "a file where the log folder should be");
    Write("appsettings.json",
          R"({"Logging":{"MinimumLevel":"Warning","Sinks":[{"Type":"Console"},{"Type":"File","Path":"x/a.log"}]}})");
    auto logger = Build();
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(logger->MinimumLevel(), LogLevel::Warning);
    EXPECT_NE(problem.find("a sink was skipped"), std::string::npos) << problem;
}

TEST_F(LogConfigurationTest, SinkPathsStayInsideTheLogFolder)
{
    // An absolute path, paths climbing out through "..", one naming the folder itself and an empty
    // one are all refused.
    for (const char* path : {"/tmp/evil.log", "../evil.log", "logs/../../evil.log", "a/..", ""}) {
        Write("appsettings.json", std::string(R"({"Logging":{"Sinks":[{"Type":"File","Path":")") + path + R"("}]}})");
        EXPECT_EQ(Build(), nullptr) << path;
        EXPECT_NE(problem.find("inside the log folder"), std::string::npos) << path << ": " << problem;
    }
    EXPECT_FALSE(fs::exists(home.Path() / "evil.log"));
    // "x..y" only has dots inside a name, which is no parent step, so this path is accepted.
    Write("appsettings.json", R"({"Logging":{"Sinks":[{"Type":"File","Path":"old/x..y.log"}]}})");
    EXPECT_NE(Build(), nullptr) << problem;
}

TEST_F(LogConfigurationTest, EnvironmentNameIsOneWord)
{
    Write("appsettings.json", R"({"Logging":{"MinimumLevel":"Debug"}})");
    Write("appsettings.Dev_2-b.json", R"({"Logging":{"MinimumLevel":"Error"}})");
    Support::WriteFile(home.Path() / "evil.json", R"({"Logging":{"MinimumLevel":"Fatal"}})");
    // Each bad name is refused with a problem and the base level Debug is kept, so "evil.json"
    // outside bin is never read.
    for (const char* name : {"/../../evil", "../evil", "a/b", "Dev 2", "Dev.json", "Caf\xC3\xA9"}) {
        auto logger = Build(name);
        ASSERT_NE(logger, nullptr) << name;
        EXPECT_EQ(logger->MinimumLevel(), LogLevel::Debug) << name;
        EXPECT_NE(problem.find("only letters, digits"), std::string::npos) << name << ": " << problem;
    }
    // Letters, digits, underscore and hyphen pass, and the environment file's Error level applies
    // with no problem reported.
    auto logger = Build("Dev_2-b");
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(logger->MinimumLevel(), LogLevel::Error);
    EXPECT_TRUE(problem.empty()) << problem;
}

TEST_F(LogConfigurationTest, ShippedConfigurationLogsInformationAndDevelopmentDebug)
{
    // The shipped files are copied from the source tree's packaging folder, so the test follows
    // their real contents.
    for (const char* file : {"appsettings.json", "appsettings.Development.json"})
        Write(file, Support::ReadFile(fs::path(CHIMORA_SOURCE_DIR) / "packaging" / file));
    auto logger = Build();
    ASSERT_NE(logger, nullptr) << problem;
    EXPECT_EQ(logger->MinimumLevel(), LogLevel::Information);
    EXPECT_TRUE(problem.empty());
    logger = Build("Development");
    ASSERT_NE(logger, nullptr) << problem;
    EXPECT_EQ(logger->MinimumLevel(), LogLevel::Debug);
    EXPECT_TRUE(problem.empty());
}

TEST(Log, FilteredLevelsAndNoLoggerCostNothing)
{
    Support::CapturedLog log;
    Log::Debug("Loaded alerts from database: {Count}", 2);
    // The captured lines hold the level's short name and the message; the exception isn't part of
    // the line.
    Log::Error(std::runtime_error("boom"), "Failed to create restore window file");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"DBG Loaded alerts from database: 2",
                                                     "ERR Failed to create restore window file"}));
    // Without a logger nothing is enabled, not even Fatal, and a Fatal call must still return
    // normally.
    Log::SetLogger(nullptr);
    EXPECT_FALSE(Log::IsEnabled(LogLevel::Fatal));
    Log::Fatal("nobody hears this");
}

} // namespace

namespace {

// A sink that throws while broken, as a file sink does on a full disk, and keeps what it was given.
struct BreakableSink : LogSink {
    // Throws while broken, otherwise keeps the bare rendered message; broken starts true, so the
    // first Emit always fails.
    void Emit(const LogEvent& event) override
    {
        if (broken)
            throw std::runtime_error("Failed flush to file x: No space left on device");
        lines.push_back(RenderMessage(*event.messageTemplate, event.properties, true));
    }
    bool broken = true;
    std::vector<std::string> lines;
};

// Counts overlapping matches by searching again one past each, so "aa" occurs twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

TEST(Logger, FullDiskSinkIsReportedOnceAndTheOtherSinksGoOn)
{
    Support::TempHome home;
    const auto good = home.Path() / "good.log";
    std::vector<std::unique_ptr<LogSink>> sinks;
    // Writes to /dev/full fail with "No space left on device", as on a full disk, so sink 1 fails
    // while sink 2 writes a real file.
    sinks.push_back(std::make_unique<TextSink>(std::make_shared<spdlog::sinks::basic_file_sink_mt>("/dev/full"),
                                               "{Message:lj}{NewLine}{Exception}"));
    sinks.push_back(std::make_unique<TextSink>(std::make_shared<spdlog::sinks::basic_file_sink_mt>(good.string()),
                                               "{Message:lj}{NewLine}{Exception}"));
    const MessageTemplate tmpl("Next alert time for {Title}");
    testing::internal::CaptureStderr();
    {
        // A retry delay of 0 lets the broken sink be tried on later writes, yet its failure must
        // be reported only once.
        auto logger = std::make_shared<Logger>(LogLevel::Verbose, std::move(sinks), std::chrono::seconds(0));
        for (const char* title : {"Tea", "Walk", "Stretch"}) {
            auto event = MakeEvent(tmpl, {{"Title", std::string(title)}});
            logger->Write(event);
        }
        logger->Flush();
        // Through the process-wide calls too, and the destructor's flush when the last holder lets go.
        Log::SetLogger(logger);
        Log::Error(std::runtime_error("x"), "Next alert time for {Title}", "Water");
        Log::SetLogger(nullptr);
    }
    // The end of the block dropped the last holder, so the destructor's flush has run before
    // stderr is read.
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Occurrences(errors, "log sink 1 failed"), 1u) << errors;
    EXPECT_NE(errors.find("No space left on device"), std::string::npos) << errors;
    // Each line reaches the good file, and the Error's exception follows it through the
    // {Exception} token.
    EXPECT_EQ(Support::ReadFile(good),
              "Next alert time for Tea\nNext alert time for Walk\nNext alert time for Stretch\n"
              "Next alert time for Water\nstd::runtime_error: x\n");
}

TEST(Logger, FailedSinkIsTriedAgainOnlyAfterItsBackOff)
{
    struct Case {
        const char* name;
        std::chrono::seconds retryAfter;
        std::vector<std::string> afterRepair;
    };
    for (const auto& c : {Case{"back-off over", std::chrono::seconds(0), {"second", "third"}},
                          Case{"back-off running", std::chrono::hours(1), {}}}) {
        auto sink = std::make_unique<BreakableSink>();
        auto* breakable = sink.get();
        std::vector<std::unique_ptr<LogSink>> sinks;
        sinks.push_back(std::move(sink));
        // With no delay the repaired sink is used again on the next write; with an hour it stays
        // skipped for the rest of the case.
        Logger logger(LogLevel::Verbose, std::move(sinks), c.retryAfter);
        const MessageTemplate tmpl("{Text}");
        testing::internal::CaptureStderr();
        for (const char* text : {"first", "second", "third"}) {
            auto event = MakeEvent(tmpl, {{"Text", std::string(text)}});
            logger.Write(event);
            // The sink is repaired after each write, so only the first write meets a broken sink.
            breakable->broken = false;
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(breakable->lines, c.afterRepair) << c.name;
        // In both cases the one failure is reported once.
        EXPECT_EQ(Occurrences(errors, "log sink 1 failed"), 1u) << c.name << ": " << errors;
    }
}

namespace {

// Lines below a warning are flushed by the logger's own thread while it lives; a warning takes every line
// written before it to the file before Write returns.
TEST(Logger, WarningsReachTheFileAtOnceAndOtherLinesSoonAfter)
{
    Support::TempHome home;
    const auto file = home.Path() / "lines.log";
    std::vector<std::unique_ptr<LogSink>> sinks;
    sinks.push_back(std::make_unique<TextSink>(std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string()),
                                               "{Level:u3} {Message:lj}{NewLine}"));
    // No delay is passed here, so the logger's default applies.
    Logger logger(LogLevel::Verbose, std::move(sinks));
    const MessageTemplate tmpl("{Text}");
    auto debug = MakeEvent(tmpl, {{"Text", std::string("armed")}}, LogLevel::Debug);
    logger.Write(debug);
    // The debug line reaches disk only through the logger's own flushing, so the test waits
    // instead of reading at once.
    EXPECT_TRUE(Support::WaitUntil([&] { return Support::ReadFile(file) == "DBG armed\n"; }))
        << Support::ReadFile(file);
    // Many lines in a burst, then a warning: all of them are on disk when the warning's Write returns.
    std::string expected = "DBG armed\n";
    // A burst of 100 debug lines, too quick for the background flush to be relied on.
    for (int i = 0; i < 100; ++i) {
        auto line = MakeEvent(tmpl, {{"Text", std::to_string(i)}}, LogLevel::Debug);
        logger.Write(line);
        expected += "DBG " + std::to_string(i) + "\n";
    }
    auto warning = MakeEvent(tmpl, {{"Text", std::string("late")}}, LogLevel::Warning);
    logger.Write(warning);
    // The file is read without waiting: the warning's Write must already have flushed the 101
    // debug lines before it, and the warning itself.
    EXPECT_EQ(Support::ReadFile(file), expected + "WRN late\n");
}

} // namespace
