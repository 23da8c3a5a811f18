#include "FileUtils.h"
#include "Log.h"
#include "LogConfiguration.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace Chimora;

namespace {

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
    const auto properties = Log::Detail::Bind("Unable to read alerts json file: {Path}. Message: {Message}",
                                              std::string("/x/alerts.json"), "bad \"json\"");
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0].first, "Path");
    EXPECT_EQ(properties[1].first, "Message");

    const MessageTemplate tmpl("Unable to read alerts json file: {Path}. Message: {Message}");
    EXPECT_EQ(RenderMessage(tmpl, properties, true), "Unable to read alerts json file: /x/alerts.json. Message: bad \"json\"");
    EXPECT_EQ(RenderMessage(tmpl, properties, false),
              "Unable to read alerts json file: \"/x/alerts.json\". Message: \"bad \"json\"\"");
}

TEST(MessageTemplate, KeepsUnfilledHolesAndEscapedBraces)
{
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
    ASSERT_EQ(line.size(), std::string("[hh:mm:ss DBG] Loaded alerts from database: 4\n").size()) << line;
    EXPECT_EQ(line.substr(9), " DBG] Loaded alerts from database: 4\n");

    event.exception = "std::runtime_error: disk full";
    event.level = LogLevel::Fatal;
    EXPECT_NE(OutputTemplate(OutputTemplate::Default).Render(event).find("FTL] Loaded alerts from database: 4\nstd::runtime_error: disk full\n"),
              std::string::npos);
}

TEST(JsonLines, KeepsEachPropertyAsAField)
{
    const MessageTemplate tmpl("Next alert time for {Title}: {Time}");
    const auto event = MakeEvent(tmpl, {{"Title", std::string("Caf\xC3\xA9")}, {"Time", LogValue{}}});
    const std::string line = RenderJsonLine(event);
    EXPECT_NE(line.find(R"("Level":"Information","MessageTemplate":"Next alert time for {Title}: {Time}")"), std::string::npos)
        << line;
    EXPECT_NE(line.find(R"("Properties":{"Title":"Caf\u00E9","Time":null}})"), std::string::npos) << line;
    EXPECT_EQ(line.back(), '\n');
}

class LogConfigurationTest : public testing::Test {
protected:
    void Write(const std::string& name, const std::string& text) { Support::WriteFile(home.Path() / "bin" / name, text); }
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

    for (const char* text : {"{", R"({"Logging":{"MinimumLevel":"Loud"}})", R"({"Logging":{"Sinks":[{"Type":"Printer"}]}})",
                             R"({"Other":{}})"}) {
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
    for (const auto& entry : fs::directory_iterator(home.Path() / "logs"))
        if (entry.path().filename().string().rfind("dev", 0) == 0)
            written = Support::ReadFile(entry.path());
    EXPECT_NE(written.find(R"("Properties":{"Path":"/s.json","Message":"full"})"), std::string::npos) << written;
}

TEST_F(LogConfigurationTest, UnwritableLogFolderCostsOnlyTheFileSink)
{
    Support::WriteFile(home.Path() / "logs", "a file where the log folder should be");
    Write("appsettings.json", R"({"Logging":{"MinimumLevel":"Warning","Sinks":[{"Type":"Console"},{"Type":"File","Path":"x/a.log"}]}})");
    auto logger = Build();
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(logger->MinimumLevel(), LogLevel::Warning);
    EXPECT_NE(problem.find("a sink was skipped"), std::string::npos) << problem;
}

TEST_F(LogConfigurationTest, ShippedConfigurationLogsDebugToConsoleAndFile)
{
    Write("appsettings.json", Support::ReadFile(fs::path(CHIMORA_SOURCE_DIR) / "packaging" / "appsettings.json"));
    auto logger = Build();
    ASSERT_NE(logger, nullptr) << problem;
    EXPECT_EQ(logger->MinimumLevel(), LogLevel::Debug);
    EXPECT_TRUE(problem.empty());
}

TEST(Log, FilteredLevelsAndNoLoggerCostNothing)
{
    Support::CapturedLog log;
    Log::Debug("Loaded alerts from database: {Count}", 2);
    Log::Error(std::runtime_error("boom"), "Failed to create restore window file");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"DBG Loaded alerts from database: 2",
                                                     "ERR Failed to create restore window file"}));
    Log::SetLogger(nullptr);
    EXPECT_FALSE(Log::IsEnabled(LogLevel::Fatal));
    Log::Fatal("nobody hears this");
}

} // namespace
