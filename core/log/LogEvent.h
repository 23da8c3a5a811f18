// SPDX-License-Identifier: MIT
#pragma once

#include "MessageTemplate.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Chimora {

enum class LogLevel { Verbose, Debug, Information, Warning, Error, Fatal };

std::optional<LogLevel> ParseLogLevel(std::string_view name);
std::string_view LogLevelName(LogLevel level);

struct LogEvent {
    std::chrono::system_clock::time_point timestamp;
    LogLevel level = LogLevel::Information;
    const MessageTemplate* messageTemplate = nullptr;
    LogProperties properties;
    std::string exception; // what() of the attached exception, with its type; empty when none
};

} // namespace Chimora
