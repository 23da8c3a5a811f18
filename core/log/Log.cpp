// SPDX-License-Identifier: MIT
#include "Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <shared_mutex>
#include <system_error>
#include <typeinfo>
#include <unordered_map>

#include <cxxabi.h>

namespace Chimora {
namespace {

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
    auto& slot = cache[std::string(text)];
    if (!slot)
        slot = std::make_unique<MessageTemplate>(text);
    return *slot;
}

std::string DescribeException(const std::exception& e)
{
    int status = 0;
    const char* mangled = typeid(e).name();
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return std::string(status == 0 && name ? name.get() : mangled) + ": " + e.what();
}

void WriteTo(const Logger& logger, LogLevel level, const std::exception* exception, std::string_view messageTemplate,
             LogProperties properties)
{
    LogEvent event;
    event.timestamp = std::chrono::system_clock::now();
    event.level = level;
    event.messageTemplate = &CachedTemplate(messageTemplate);
    event.properties = std::move(properties);
    if (exception)
        event.exception = DescribeException(*exception);
    logger.Write(event);
}

} // namespace

std::optional<LogLevel> ParseLogLevel(std::string_view name)
{
    static constexpr std::pair<std::string_view, LogLevel> Names[] = {
        {"Verbose", LogLevel::Verbose}, {"Trace", LogLevel::Verbose},
        {"Debug", LogLevel::Debug},     {"Information", LogLevel::Information},
        {"Warning", LogLevel::Warning}, {"Error", LogLevel::Error},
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
    return Names[static_cast<int>(level)];
}

Logger::Logger(LogLevel minimumLevel, std::vector<std::unique_ptr<LogSink>> sinks,
               std::chrono::steady_clock::duration retryAfter)
    : _minimumLevel(minimumLevel), _retryAfter(retryAfter), _sinks(sinks.size())
{
    for (size_t i = 0; i < sinks.size(); ++i)
        _sinks[i].sink = std::move(sinks[i]);
    try {
        _flusher = std::thread([this] { FlushLoop(); });
    } catch (const std::system_error&) {
        // No thread to be had: every line is flushed as it is written instead.
    }
}

Logger::~Logger()
{
    if (_flusher.joinable()) {
        {
            std::lock_guard lock(_flushMutex);
            _stopping = true;
        }
        _flushWake.notify_one();
        _flusher.join();
    }
    Flush();
}

void Logger::FlushLater() const noexcept
{
    if (!_flusher.joinable()) {
        Flush();
        return;
    }
    if (_unflushed.exchange(true))
        return;
    std::lock_guard lock(_flushMutex);
    _flushWake.notify_one();
}

void Logger::FlushLoop() noexcept
{
    std::unique_lock lock(_flushMutex);
    for (;;) {
        _flushWake.wait(lock, [this] { return _stopping || _unflushed.load(); });
        if (_stopping)
            return;
        _unflushed = false;
        lock.unlock();
        Flush();
        lock.lock();
        // Lines that come meanwhile wait for the next round: at most one flush per interval.
        _flushWake.wait_for(lock, FlushInterval, [this] { return _stopping; });
    }
}

template <class Action>
void Logger::Use(const SinkState& state, size_t index, bool emits, Action&& action) const noexcept
{
    using Clock = std::chrono::steady_clock;
    const auto retryAt = state.retryAt.load(std::memory_order_relaxed);
    if (retryAt != 0 && Clock::now().time_since_epoch().count() < retryAt)
        return;
    try {
        action(*state.sink);
        // Back after a failure: say so, so the gap in that output is explained. Only a line that got through
        // counts; a flush with nothing to write succeeds even on a full disk.
        if (emits && retryAt != 0 && state.retryAt.exchange(0) != 0)
            std::fprintf(stderr, "chimora: log sink %zu works again\n", index + 1);
        return;
    } catch (const std::exception& e) {
        const auto next = std::max<Clock::rep>(1, (Clock::now() + _retryAfter).time_since_epoch().count());
        if (state.retryAt.exchange(next) == 0)
            std::fprintf(stderr, "chimora: log sink %zu failed and is left out for now: %s\n", index + 1, e.what());
    } catch (...) {
        const auto next = std::max<Clock::rep>(1, (Clock::now() + _retryAfter).time_since_epoch().count());
        if (state.retryAt.exchange(next) == 0)
            std::fprintf(stderr, "chimora: log sink %zu failed and is left out for now\n", index + 1);
    }
}

void Logger::Write(LogEvent& event) const noexcept
{
    if (event.level < _minimumLevel)
        return;
    bool later = false;
    for (size_t i = 0; i < _sinks.size(); ++i) {
        const auto& state = _sinks[i];
        if (event.level < state.sink->minimumLevel)
            continue;
        // A sink that failed counts as working again only once a line reached the disk, so while it is in
        // doubt its lines are flushed at once, as warnings always are.
        const bool now = event.level >= LogLevel::Warning || state.retryAt.load(std::memory_order_relaxed) != 0;
        later = later || !now;
        Use(state, i, true, [&](LogSink& sink) {
            sink.Emit(event);
            if (now)
                sink.Flush();
        });
    }
    if (later)
        FlushLater();
}

void Logger::Flush() const noexcept
{
    for (size_t i = 0; i < _sinks.size(); ++i)
        Use(_sinks[i], i, false, [](LogSink& sink) { sink.Flush(); });
}

namespace Log {

void SetLogger(std::shared_ptr<Logger> logger)
{
    std::unique_lock lock(LoggerMutex);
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
    return static_cast<int>(level) >= CurrentMinimum.load(std::memory_order_relaxed);
}

void Write(LogLevel level, const std::exception* exception, std::string_view messageTemplate, LogProperties properties)
{
    const auto logger = Current();
    if (!logger)
        return;
    try {
        WriteTo(*logger, level, exception, messageTemplate, std::move(properties));
    } catch (...) {
        // Only putting the event together can throw (no memory); the sinks never do.
    }
}

namespace Detail {
std::vector<std::string> HoleNames(std::string_view messageTemplate)
{
    return CachedTemplate(messageTemplate).PropertyNames();
}
} // namespace Detail

} // namespace Log
} // namespace Chimora
