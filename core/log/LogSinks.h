// SPDX-License-Identifier: MIT
#pragma once

#include "LogEvent.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spdlog::sinks {
class sink;
}

namespace Chimora {

// Turns a log event into one line by an output template such as
// "[{Timestamp:HH:mm:ss} {Level:u3}] {Message:lj}{NewLine}{Exception}".
class OutputTemplate {
public:
    static constexpr std::string_view Default = "[{Timestamp:HH:mm:ss} {Level:u3}] {Message:lj}{NewLine}{Exception}";

    explicit OutputTemplate(std::string_view text);
    std::string Render(const LogEvent& event) const;

private:
    MessageTemplate _template;
};

// Date and time in the .NET custom form: yyyy MM dd HH hh mm ss f..fffffff tt zzz, 'quoted' literals.
std::string FormatTimestamp(std::chrono::system_clock::time_point time, std::string_view format);

// One JSON object per event: Timestamp, Level, MessageTemplate, RenderedMessage, Exception when present,
// and every named property as a field of its own.
std::string RenderJsonLine(const LogEvent& event);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Emit(const LogEvent& event) = 0;
    virtual void Flush() {}

    LogLevel minimumLevel = LogLevel::Verbose;
};

// Writes each rendered line through an spdlog sink (console or a daily file), which does the locking,
// colouring and rolling.
class TextSink : public LogSink {
public:
    TextSink(std::shared_ptr<spdlog::sinks::sink> target, std::string_view outputTemplate);
    void Emit(const LogEvent& event) override;
    void Flush() override;

private:
    std::shared_ptr<spdlog::sinks::sink> _target;
    OutputTemplate _template;
};

class JsonLinesSink : public LogSink {
public:
    explicit JsonLinesSink(std::shared_ptr<spdlog::sinks::sink> target);
    void Emit(const LogEvent& event) override;
    void Flush() override;

private:
    std::shared_ptr<spdlog::sinks::sink> _target;
};

std::shared_ptr<spdlog::sinks::sink> MakeConsoleTarget();
std::shared_ptr<spdlog::sinks::sink> MakeDailyFileTarget(const std::filesystem::path& file, int retainedFiles);

} // namespace Chimora
