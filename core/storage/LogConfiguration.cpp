// SPDX-License-Identifier: MIT
#include "LogConfiguration.h"

#include "FileUtils.h"
#include "JsonReader.h"

#include <algorithm>
#include <optional>

namespace Chimora::LogConfiguration {
namespace {

// Each optional stays empty when its key is absent, so an environment file replaces only what it
// names. "Sinks": [] counts as present and replaces the sinks with none.
struct Section {
    std::optional<LogLevel> minimumLevel;
    std::optional<std::vector<std::unique_ptr<LogSink>>> sinks;
    std::string skipped; // sinks that could not be opened, and why
};

// An absent key gives fallback; a present one that is not a string, null included, throws.
std::string GetString(simdjson::dom::object object, std::string_view key, std::string_view fallback)
{
    simdjson::dom::element value;
    if (object[key].get(value))
        return std::string(fallback);
    if (!value.is_string())
        throw JsonReadError("'" + std::string(key) + "' must be a string.");
    return std::string(value.get_string().value_unsafe());
}

LogLevel GetLevel(simdjson::dom::object object, std::string_view key, LogLevel fallback)
{
    // The fallback is turned into its name and parsed back, so an absent key and one spelled as
    // the fallback's name give the same level.
    const std::string text = GetString(object, key, LogLevelName(fallback));
    const auto level = ParseLogLevel(text);
    if (!level)
        throw JsonReadError("'" + text + "' is not a log level.");
    return *level;
}

// A sink writes inside the log folder only: the configuration sits beside the executable, and a path that
// leaves the folder would let it write over any file the user can write.
std::filesystem::path ConfinedPath(const std::string& text)
{
    // "daily/app.log" passes. "/var/log/app.log" (absolute), "../app.log", "a/../b.log" (any ..
    // part) and "logs/" (no file name) all throw.
    const std::filesystem::path path(text);
    bool confined = !text.empty() && path.is_relative() && path.has_filename();
    for (const auto& part : path)
        confined = confined && part != "..";
    if (!confined)
        throw JsonReadError("'Path' must name a file inside the log folder, not '" + text + "'.");
    return path;
}

bool IsEnvironmentName(std::string_view name)
{
    // "Production" or "dev-2" pass; an empty name, or one holding '.', '/' or a space, fails.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

std::unique_ptr<LogSink> MakeSink(simdjson::dom::object spec, const std::filesystem::path& logFolder)
{
    // A missing Type reads as empty, which matches no type and throws with ''.
    const std::string type = GetString(spec, "Type", "");
    std::unique_ptr<LogSink> sink;
    if (type == "Console") {
        sink =
            std::make_unique<TextSink>(MakeConsoleTarget(), GetString(spec, "OutputTemplate", OutputTemplate::Default));
    } else if (type == "File" || type == "JsonFile") {
        const std::filesystem::path file =
            logFolder / ConfinedPath(GetString(spec, "Path", type == "File" ? "chimora.log" : "chimora.jsonl"));
        // The limit is 31 unless the spec gives RetainedFileCountLimit, which is read as an int32
        // and then held to 0..65535.
        int64_t retained = 31;
        simdjson::dom::element value;
        if (!spec["RetainedFileCountLimit"].get(value))
            retained = JsonReader::GetInt32(value, "RetainedFileCountLimit");
        if (retained < 0 || retained > 65535)
            throw JsonReadError("'RetainedFileCountLimit' must be between 0 and 65535.");
        // Its filesystem_error reaches the catch in ReadSection.
        std::filesystem::create_directories(file.parent_path());
        auto target = MakeDailyFileTarget(file, static_cast<int>(retained));
        if (type == "File")
            sink = std::make_unique<TextSink>(
                target,
                GetString(spec, "OutputTemplate",
                          "{Timestamp:yyyy-MM-dd HH:mm:ss.fff zzz} [{Level:u3}] {Message:lj}{NewLine}{Exception}"));
        else
            sink = std::make_unique<JsonLinesSink>(target);
    } else {
        throw JsonReadError("'" + type + "' is not a sink type (Console, File, JsonFile).");
    }
    sink->minimumLevel = GetLevel(spec, "MinimumLevel", LogLevel::Verbose);
    return sink;
}

Section ReadSection(const std::filesystem::path& file, const std::filesystem::path& logFolder)
{
    simdjson::dom::parser parser;
    // ReadAllText throws for a missing or oversized file; Build catches whatever is thrown here.
    const auto root = JsonReader::Parse(parser, FileUtils::ReadAllText(file));
    simdjson::dom::object logging;
    if (!root.is_object() || root["Logging"].get(logging))
        throw JsonReadError("there is no \"Logging\" object.");
    Section section;
    simdjson::dom::element value;
    if (!logging["MinimumLevel"].get(value))
        section.minimumLevel = GetLevel(logging, "MinimumLevel", LogLevel::Information);
    simdjson::dom::array sinks;
    // A present Sinks, even an empty array, sets section.sinks, and that is what lets it replace
    // the base file's sinks.
    if (!logging["Sinks"].get(value)) {
        if (value.get(sinks))
            throw JsonReadError("\"Sinks\" must be an array.");
        section.sinks.emplace();
        for (auto spec : sinks) {
            simdjson::dom::object object;
            // Unlike a folder that cannot be made, a sink entry that is not an object rejects the
            // whole file.
            if (spec.get(object))
                throw JsonReadError("each sink must be an object.");
            // A log folder that cannot be made costs that sink only, not the whole configuration.
            try {
                section.sinks->push_back(MakeSink(object, logFolder));
            } catch (const std::filesystem::filesystem_error& e) {
                // Two failures give, for example, "a sink was skipped: X; a sink was skipped: Y".
                section.skipped += std::string(section.skipped.empty() ? "" : "; ") + "a sink was skipped: " + e.what();
            }
        }
    }
    return section;
}

} // namespace

// Only the base file is required: if it is absent or has any error, null is returned. A problem
// with the environment file is only written to problem and the logger is still built, so problem
// can be non-empty beside a returned logger.
std::shared_ptr<Logger> Build(const std::filesystem::path& folder, std::string_view environment,
                              const std::filesystem::path& logFolder, std::string& problem)
{
    const auto baseFile = folder / "appsettings.json";
    Section base;
    try {
        if (!std::filesystem::exists(baseFile)) {
            problem = baseFile.string() + " was not found";
            return nullptr;
        }
        base = ReadSection(baseFile, logFolder);
    } catch (const std::exception& e) {
        problem = baseFile.string() + ": " + e.what();
        return nullptr;
    }

    const auto environmentFile = folder / ("appsettings." + std::string(environment) + ".json");
    try {
        // The name becomes part of a file name: anything but a plain word could name another file.
        if (!IsEnvironmentName(environment)) {
            problem = "the environment name may hold only letters, digits, '-' and '_'; "
                      "its appsettings file was skipped";
        } else if (std::filesystem::exists(environmentFile)) {
            // The file is read fully into a local before anything is applied, so an environment
            // file that throws partway leaves base as it was. With base Debug and [Console, File]
            // and an override of only [JsonFile], the result is Debug with [JsonFile], and the
            // base's sinks are destroyed.
            Section overrides = ReadSection(environmentFile, logFolder);
            if (overrides.minimumLevel)
                base.minimumLevel = overrides.minimumLevel;
            if (overrides.sinks) {
                base.sinks = std::move(overrides.sinks);
                // The base file's skipped sinks are dropped along with its sinks, so they are no
                // longer reported.
                base.skipped = std::move(overrides.skipped);
            }
        }
    } catch (const std::exception& e) {
        problem = environmentFile.string() + " was skipped: " + e.what();
    }

    if (!base.skipped.empty())
        problem += (problem.empty() ? "" : "; ") + base.skipped;
    // If neither file gave Sinks, the logger gets no sinks at all, at Information unless a
    // MinimumLevel was given.
    if (!base.sinks)
        base.sinks.emplace();
    return std::make_shared<Logger>(base.minimumLevel.value_or(LogLevel::Information), std::move(*base.sinks));
}

std::shared_ptr<Logger> Fallback()
{
    std::vector<std::unique_ptr<LogSink>> sinks;
    // Reads no file, so it does not depend on the configuration that failed.
    sinks.push_back(std::make_unique<TextSink>(MakeConsoleTarget(), OutputTemplate::Default));
    return std::make_shared<Logger>(LogLevel::Information, std::move(sinks));
}

} // namespace Chimora::LogConfiguration
