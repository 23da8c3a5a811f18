// SPDX-License-Identifier: MIT
#pragma once

#include "LogEvent.h"
#include "LogSinks.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

namespace Chimora {

// Hands each event to its sinks and never throws: a sink that fails (a full disk) is reported once on
// stderr and left out until retryAfter has passed, while the other sinks go on. Safe from any thread.
class Logger {
public:
    static constexpr std::chrono::seconds DefaultRetryAfter{30};

    Logger(LogLevel minimumLevel, std::vector<std::unique_ptr<LogSink>> sinks,
           std::chrono::steady_clock::duration retryAfter = DefaultRetryAfter);
    ~Logger();

    LogLevel MinimumLevel() const { return _minimumLevel; }
    void Write(LogEvent& event) const noexcept;
    void Flush() const noexcept;

private:
    struct SinkState {
        std::unique_ptr<LogSink> sink;
        // steady_clock ticks before which the sink is not tried again; 0 while it works.
        mutable std::atomic<std::chrono::steady_clock::rep> retryAt{0};
    };
    template <class Action> void Use(const SinkState& state, size_t index, bool emits, Action&& action) const noexcept;

    LogLevel _minimumLevel;
    std::chrono::steady_clock::duration _retryAfter;
    std::vector<SinkState> _sinks;
};

// The process-wide logger. Every part of the program logs through these calls:
//   Log::Debug("Loaded alerts from database: {Count}", alerts.size());
//   Log::Error(exception, "Failed to create restore window file");
namespace Log {

void SetLogger(std::shared_ptr<Logger> logger);
std::shared_ptr<Logger> Current();
bool IsEnabled(LogLevel level);

void Write(LogLevel level, const std::exception* exception, std::string_view messageTemplate, LogProperties properties);

namespace Detail {
template <class... Args> LogProperties Bind(std::string_view messageTemplate, const Args&... args);
}

template <class... Args>
void Write(LogLevel level, const std::exception* exception, std::string_view messageTemplate, const Args&... args)
{
    if (!IsEnabled(level))
        return;
    // Logging never ends the caller: a line that cannot even be put together (no memory) is lost.
    try {
        Write(level, exception, messageTemplate, Detail::Bind(messageTemplate, args...));
    } catch (...) {
    }
}

template <class... Args> void Verbose(std::string_view t, const Args&... a)
{
    Write(LogLevel::Verbose, nullptr, t, a...);
}
template <class... Args> void Debug(std::string_view t, const Args&... a)
{
    Write(LogLevel::Debug, nullptr, t, a...);
}
template <class... Args> void Information(std::string_view t, const Args&... a)
{
    Write(LogLevel::Information, nullptr, t, a...);
}
template <class... Args> void Warning(std::string_view t, const Args&... a)
{
    Write(LogLevel::Warning, nullptr, t, a...);
}
template <class... Args> void Error(std::string_view t, const Args&... a)
{
    Write(LogLevel::Error, nullptr, t, a...);
}
template <class... Args> void Error(const std::exception& e, std::string_view t, const Args&... a)
{
    Write(LogLevel::Error, &e, t, a...);
}
template <class... Args> void Fatal(std::string_view t, const Args&... a)
{
    Write(LogLevel::Fatal, nullptr, t, a...);
}

namespace Detail {
// Names the holes of a template by position: the first argument fills the first distinct hole.
std::vector<std::string> HoleNames(std::string_view messageTemplate);

template <class... Args> LogProperties Bind(std::string_view messageTemplate, const Args&... args)
{
    LogProperties properties;
    if constexpr (sizeof...(Args) > 0) {
        const auto names = HoleNames(messageTemplate);
        const LogValue values[] = {ToLogValue(args)...};
        for (size_t i = 0; i < names.size() && i < sizeof...(Args); ++i)
            properties.emplace_back(names[i], values[i]);
    }
    return properties;
}
} // namespace Detail
} // namespace Log
} // namespace Chimora
