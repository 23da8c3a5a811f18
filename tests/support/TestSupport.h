// SPDX-License-Identifier: MIT
#pragma once

#include "HalfSecondMidi.h"
#include "Log.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Chimora::Support {

// Sets or unsets environment variables while it lives; each comes back to what it was before.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // nullopt unsets the variable.
    void Set(const std::string& name, const std::optional<std::string>& value);

private:
    static void Put(const std::string& name, const std::optional<std::string>& value);
    std::map<std::string, std::optional<std::string>> _saved;
};

// A fresh home folder with the XDG folders inside it, for the life of the object; the previous variables
// come back afterwards. No test ever touches the real user's files.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    // Documents/Brenwick/<test executable name>
    std::filesystem::path AppFolder() const;

private:
    std::filesystem::path _path;
    ScopedEnvironment _environment;
};

struct LogEntry {
    LogLevel level;
    std::string message;   // rendered, strings unquoted
    std::string exception; // the attached failure; empty when none
};

// Collects every log event while it lives.
class CapturedLog {
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<LogEntry> Entries() const;
    // Each event as "LVL message".
    std::vector<std::string> Lines() const;
    size_t Count(const std::string& line) const;
    // Lines whose text contains part.
    size_t CountContaining(const std::string& part) const;

private:
    struct State {
        mutable std::mutex mutex;
        std::vector<LogEntry> entries;
    };
    std::shared_ptr<State> _state;
    std::shared_ptr<Logger> _previous;
};

std::string ReadFile(const std::filesystem::path& path);
// The files in folder whose names begin with prefix.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& folder, const std::string& prefix);
void WriteFile(const std::filesystem::path& path, const std::string& text);

// Waits for something another thread or process does; gives up after a bound far above any normal delay, so
// a fault fails the test instead of hanging it.
bool WaitUntil(const std::function<bool()>& done);

// HalfSecondMidi() as a file.
void WriteMidi(const std::filesystem::path& path);

} // namespace Chimora::Support
