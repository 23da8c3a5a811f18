/*
 * Keeps one process-wide Logger behind a shared mutex and routes Log::Write calls to it. Each call
 * takes a copy of the current logger and builds a LogEvent with the time, a cached parsed
 * template, the properties and an optional exception description. It hands that to Logger::Write,
 * which filters first by the logger's level and then by each sink's own level. An atomic copy of
 * the minimum lets IsEnabled decide without locking.
 */
#include "Log.h"

#include <mutex>
#include <shared_mutex>
#include <typeinfo>
#include <unordered_map>

#include <cxxabi.h>

namespace Chimora {
namespace {

// Readers take it shared; SetLogger takes it exclusive.
std::shared_mutex LoggerMutex;
std::shared_ptr<Logger> CurrentLogger;
// Mirrors the installed logger's level so a filtered-out call costs one atomic read.
std::atomic<int> CurrentMinimum{static_cast<int>(LogLevel::Fatal) + 1};

// Parsed templates are kept: the same few dozen texts are logged over and over.
const MessageTemplate& CachedTemplate(std::string_view text)
{
    static std::mutex mutex;
    static std::unordered_map<std::string, std::unique_ptr<MessageTemplate>> cache;
    std::lock_guard lock(mutex);
    // Entries are never removed and each template sits in its own heap block, so the returned
    // reference outlives rehashing; LogEvent keeps a pointer to it.
    auto& slot = cache[std::string(text)];
    if (!slot)
        slot = std::make_unique<MessageTemplate>(text);
    return *slot;
}

std::string DescribeException(const std::exception& e)
{
    int status = 0;
    const char* mangled = typeid(e).name();
    // The demangled type name when __cxa_demangle succeeds, else the raw name; the buffer is
    // released with free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return std::string(status == 0 && name ? name.get() : mangled) + ": " + e.what();
}

} // namespace

std::optional<LogLevel> ParseLogLevel(std::string_view name)
{
    // "Trace" is accepted as another name for Verbose.
    static constexpr std::pair<std::string_view, LogLevel> Names[] = {
        {"Verbose", LogLevel::Verbose}, {"Trace", LogLevel::Verbose},     {"Debug", LogLevel::Debug},
        {"Information", LogLevel::Information}, {"Warning", LogLevel::Warning}, {"Error", LogLevel::Error},
        {"Fatal", LogLevel::Fatal},
    };
    for (const auto& [text, level] : Names)
        if (text == name)
            return level;
    return std::nullopt;
}

std::string_view LogLevelName(LogLevel level)
{
    static constexpr std::string_view Names[] = {"Verbose", "Debug", "Information", "Warning", "Error", "Fatal"};
    // Indexed by the enum value, so the order must match LogLevel from Verbose to Fatal.
    return Names[static_cast<int>(level)];
}

Logger::Logger(LogLevel minimumLevel, std::vector<std::unique_ptr<LogSink>> sinks)
    : _minimumLevel(minimumLevel), _sinks(std::move(sinks))
{
}

Logger::~Logger()
{
    Flush();
}

void Logger::Write(LogEvent& event) const
{
    if (event.level < _minimumLevel)
        return;
    for (const auto& sink : _sinks)
        if (event.level >= sink->minimumLevel)
            sink->Emit(event);
}

void Logger::Flush() const
{
    for (const auto& sink : _sinks)
        sink->Flush();
}

namespace Log {

void SetLogger(std::shared_ptr<Logger> logger)
{
    std::unique_lock lock(LoggerMutex);
    // The minimum is set before the logger, under the same exclusive lock.
    CurrentMinimum = logger ? static_cast<int>(logger->MinimumLevel()) : static_cast<int>(LogLevel::Fatal) + 1;
    CurrentLogger = std::move(logger);
}

std::shared_ptr<Logger> Current()
{
    std::shared_lock lock(LoggerMutex);
    return CurrentLogger;
}

bool IsEnabled(LogLevel level)
{
    // A relaxed read may see the previous minimum for a moment while SetLogger runs.
    return static_cast<int>(level) >= CurrentMinimum.load(std::memory_order_relaxed);
}

void Write(LogLevel level, const std::exception* exception, std::string_view messageTemplate, LogProperties properties)
{
    // The copied shared_ptr keeps this logger alive even if SetLogger replaces it mid-call.
    const auto logger = Current();
    if (!logger)
        return;
    LogEvent event;
    event.timestamp = std::chrono::system_clock::now();
    event.level = level;
    event.messageTemplate = &CachedTemplate(messageTemplate);
    event.properties = std::move(properties);
    if (exception)
        event.exception = DescribeException(*exception);
    logger->Write(event);
}

namespace Detail {
std::vector<std::string> HoleNames(std::string_view messageTemplate)
{
    return CachedTemplate(messageTemplate).PropertyNames();
}
} // namespace Detail

} // namespace Log
} // namespace Chimora
