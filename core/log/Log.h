// SPDX-License-Identifier: MIT
#pragma once

#include "LogEvent.h"
#include "LogSinks.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace Chimora {

// Hands each event to its sinks and never throws: a sink that fails (a full disk) is reported once on
// stderr and left out until retryAfter has passed, while the other sinks go on. Safe from any thread.
// A warning or worse reaches the disk before Write returns; other lines are flushed by a thread of the logger
// at most FlushInterval after they were written, so a burst of lines costs a few writes, not one each.
class Logger {
public:
    static constexpr std::chrono::seconds DefaultRetryAfter{30};
    static constexpr std::chrono::milliseconds FlushInterval{100};

    Logger(LogLevel minimumLevel, std::vector<std::unique_ptr<LogSink>> sinks,
           std::chrono::steady_clock::duration retryAfter = DefaultRetryAfter);
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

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
    void FlushLater() const noexcept;
    void FlushLoop() noexcept;

    LogLevel _minimumLevel;
    std::chrono::steady_clock::duration _retryAfter;
    std::vector<SinkState> _sinks;

    // Lines written since the flushing thread last flushed; it sleeps while there are none.
    mutable std::atomic<bool> _unflushed{false};
    mutable std::mutex _flushMutex;
    mutable std::condition_variable _flushWake;
    bool _stopping = false;
    std::thread _flusher;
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
