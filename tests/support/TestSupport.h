#pragma once

#include "Log.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Chimora::Support {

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
    std::map<std::string, std::optional<std::string>> _saved;
};

// Collects every log event as "LVL message" while it lives.
class CapturedLog {
public:
    CapturedLog();
    ~CapturedLog();

    std::vector<std::string> Lines() const;
    size_t Count(const std::string& line) const;
    // Lines whose text contains part.
    size_t CountContaining(const std::string& part) const;

private:
    struct State {
        mutable std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<State> _state;
    std::shared_ptr<Logger> _previous;
};

std::string ReadFile(const std::filesystem::path& path);
// The files in folder whose names begin with prefix.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& folder, const std::string& prefix);
void WriteFile(const std::filesystem::path& path, const std::string& text);

} // namespace Chimora::Support
