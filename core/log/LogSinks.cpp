// SPDX-License-Identifier: MIT
#include "LogSinks.h"

#include "JsonWriter.h"

#include <ctime>

#include <spdlog/details/log_msg.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/daily_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

namespace Chimora {
namespace {

// Renders log events as text lines and passes each finished line to an spdlog sink. TextSink
// renders an event through an OutputTemplate, whose holes pick the timestamp, level, message,
// exception or a named property. JsonLinesSink renders one JSON object per event through
// RenderJsonLine. Both hand the finished string to Send. PrepareTarget has already set the spdlog
// target to print only that payload, with no line end and no level filter of its own, so all
// formatting happens here and all filtering happens in the Logger. FormatTimestamp serves both
// renderers.
std::string_view ThreeLetters(LogLevel level)
{
    static constexpr std::string_view Names[] = {"VRB", "DBG", "INF", "WRN", "ERR", "FTL"};
    return Names[static_cast<int>(level)];
}

// Each flag is looked for anywhere in the format: 'u' upper-cases, then 'w' lower-cases, so a
// format holding both ends up in lower case.
std::string ApplyCase(std::string_view text, std::string_view format)
{
    std::string out(text);
    if (format.find('u') != std::string_view::npos)
        for (auto& c : out)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (format.find('w') != std::string_view::npos)
        for (auto& c : out)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// With '3' in the format the short name is used, so "u3" on Warning gives "WRN" and "w3" gives
// "wrn". Without '3' the full name is used, such as "Warning".
std::string RenderLevel(LogLevel level, std::string_view format)
{
    if (format.find('3') != std::string_view::npos)
        return ApplyCase(ThreeLetters(level), format);
    return ApplyCase(LogLevelName(level), format);
}

// Always writes two digits, with the tens digit taken modulo 10: 7 gives "07", and a value of 100
// or more keeps only its last two digits.
void AppendTwo(std::string& out, int value)
{
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

// Under the "%v" pattern set by PrepareTarget only the payload is printed, so the level and empty
// logger name given here never show in the line.
void Send(spdlog::sinks::sink& target, const std::string& text)
{
    spdlog::details::log_msg message(spdlog::source_loc{}, "", spdlog::level::info,
                                     spdlog::string_view_t(text.data(), text.size()));
    target.log(message);
}

void PrepareTarget(spdlog::sinks::sink& target)
{
    // The line is complete when it gets here: no prefix, no added line end.
    target.set_formatter(std::make_unique<spdlog::pattern_formatter>("%v", spdlog::pattern_time_type::local, ""));
    // Trace is spdlog's lowest level, so the target drops nothing; levels are filtered earlier, in
    // Logger::Write, against the logger's and each sink's minimum.
    target.set_level(spdlog::level::trace);
}

} // namespace

std::string FormatTimestamp(std::chrono::system_clock::time_point time, std::string_view format)
{
    using namespace std::chrono;
    const auto seconds = time_point_cast<std::chrono::seconds>(time);
    // Fraction of the second in 100-nanosecond units, which feeds the 'f' digits.
    const auto ticks = duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(time - seconds).count();
    const std::time_t raw = system_clock::to_time_t(seconds);
    std::tm local{};
    localtime_r(&raw, &local);

    std::string out;
    // Each pass takes one run of a repeated letter, so "yyyy" is a single token and its run length
    // picks the form.
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        switch (c) {
        case 'y':
            // Four or more y's give the full year; fewer give the year modulo 100 as two digits.
            if (run >= 4)
                out += std::to_string(local.tm_year + 1900);
            else
                AppendTwo(out, (local.tm_year + 1900) % 100);
            break;
        // Any run of M gives the two-digit month number; month names are never produced.
        case 'M':
            AppendTwo(out, local.tm_mon + 1);
            break;
        case 'd':
            AppendTwo(out, local.tm_mday);
            break;
        case 'H':
            AppendTwo(out, local.tm_hour);
            break;
        case 'h':
            // Twelve-hour clock: hour 0 shows as 12 and hour 13 as 01.
            AppendTwo(out, local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12);
            break;
        case 'm':
            AppendTwo(out, local.tm_min);
            break;
        case 's':
            AppendTwo(out, local.tm_sec);
            break;
        case 't':
            out += local.tm_hour < 12 ? "AM" : "PM";
            break;
        case 'f': {
            // Adding 10,000,000 and dropping the leading 1 pads to seven digits: 50,000 ticks (5
            // ms) become "10050000", then "0050000", and "fff" keeps "005". More than seven f's
            // still give only seven digits.
            std::string digits = std::to_string(10'000'000 + ticks).substr(1);
            out += digits.substr(0, std::min<size_t>(run, 7));
            break;
        }
        case 'z': {
            // tm_gmtoff counts seconds east of UTC: 19,800 becomes 330 minutes, written "+05", or
            // "+05:30" for three or more z's.
            const long offset = local.tm_gmtoff / 60;
            out += offset < 0 ? '-' : '+';
            AppendTwo(out, static_cast<int>(std::labs(offset) / 60));
            if (run >= 3) {
                out += ':';
                AppendTwo(out, static_cast<int>(std::labs(offset) % 60));
            }
            break;
        }
        case '\'': {
            // Text between quotes is copied as is; an unclosed quote copies and consumes the rest
            // of the format.
            const size_t close = format.find('\'', i + 1);
            out += format.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1);
            run = close == std::string_view::npos ? format.size() - i : close - i + 1;
            break;
        }
        default:
            // Any other character, such as '-' or ':', is copied as many times as it repeats.
            out.append(run, c);
        }
        i += run;
    }
    return out;
}

OutputTemplate::OutputTemplate(std::string_view text) : _template(text) {}

std::string OutputTemplate::Render(const LogEvent& event) const
{
    std::string out;
    for (const auto& token : _template.Tokens()) {
        if (token.name.empty())
            out += token.text;
        else if (token.name == "Timestamp")
            out +=
                FormatTimestamp(event.timestamp, token.format.empty() ? "yyyy-MM-dd HH:mm:ss.fff zzz" : token.format);
        else if (token.name == "Level")
            out += RenderLevel(event.level, token.format);
        else if (token.name == "Message")
            out += RenderMessage(*event.messageTemplate, event.properties, token.format.find('l') != std::string::npos);
        else if (token.name == "NewLine")
            out += '\n';
        else if (token.name == "Exception") {
            if (!event.exception.empty()) {
                out += event.exception;
                out += '\n';
            }
        } else {
            // Any other hole is looked up among the event's properties by name and written with
            // strings unquoted. A missing property adds nothing, unlike RenderMessage, which keeps
            // the hole's text.
            for (const auto& [name, value] : event.properties)
                if (name == token.name) {
                    AppendLogValue(out, value, true);
                    break;
                }
        }
    }
    return out;
}

std::string RenderJsonLine(const LogEvent& event)
{
    std::string out = "{\"Timestamp\":";
    JsonWriter::AppendEscaped(out, FormatTimestamp(event.timestamp, "yyyy-MM-dd'T'HH:mm:ss.fffffffzzz"));
    out += ",\"Level\":";
    JsonWriter::AppendEscaped(out, LogLevelName(event.level));
    std::string text;
    // The template text is rebuilt from the token texts, in which doubled braces are already
    // single, so "{{x}}" comes out as "{x}".
    for (const auto& token : event.messageTemplate->Tokens())
        text += token.text;
    out += ",\"MessageTemplate\":";
    JsonWriter::AppendEscaped(out, text);
    out += ",\"RenderedMessage\":";
    JsonWriter::AppendEscaped(out, RenderMessage(*event.messageTemplate, event.properties, false));
    if (!event.exception.empty()) {
        out += ",\"Exception\":";
        JsonWriter::AppendEscaped(out, event.exception);
    }
    // Properties go into one nested object keyed by hole name, each value kept typed through
    // AppendLogValueJson.
    out += ",\"Properties\":{";
    bool first = true;
    for (const auto& [name, value] : event.properties) {
        if (!first)
            out += ',';
        first = false;
        JsonWriter::AppendEscaped(out, name);
        out += ':';
        AppendLogValueJson(out, value);
    }
    // The line end is part of the text, since the target adds none.
    out += "}}\n";
    return out;
}

TextSink::TextSink(std::shared_ptr<spdlog::sinks::sink> target, std::string_view outputTemplate)
    : _target(std::move(target)), _template(outputTemplate)
{
    PrepareTarget(*_target);
}

void TextSink::Emit(const LogEvent& event)
{
    Send(*_target, _template.Render(event));
}

void TextSink::Flush()
{
    _target->flush();
}

JsonLinesSink::JsonLinesSink(std::shared_ptr<spdlog::sinks::sink> target) : _target(std::move(target))
{
    PrepareTarget(*_target);
}

void JsonLinesSink::Emit(const LogEvent& event)
{
    Send(*_target, RenderJsonLine(event));
}

void JsonLinesSink::Flush()
{
    _target->flush();
}

std::shared_ptr<spdlog::sinks::sink> MakeConsoleTarget()
{
    return std::make_shared<spdlog::sinks::stdout_sink_mt>();
}

std::shared_ptr<spdlog::sinks::sink> MakeDailyFileTarget(const std::filesystem::path& file, int retainedFiles)
{
    // The spdlog arguments roll the file over at 00:00, append to an existing file and keep
    // retainedFiles files.
    return std::make_shared<spdlog::sinks::daily_file_sink_mt>(file.string(), 0, 0, false,
                                                               static_cast<uint16_t>(retainedFiles));
}

} // namespace Chimora
