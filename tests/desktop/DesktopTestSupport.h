// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>

namespace Chimora::Support {

// The one application object of the test process (offscreen), created on first use.
void EnsureApplication();
// What desktop-file-validate says about path; empty when the entry is valid.
std::string ValidateDesktopEntry(const std::filesystem::path& path);
// Quotes text as a single argument for SystemUtils::SplitArguments.
std::string QuoteArgument(const std::string& text);

// A copy of sleep at path, running (as "chimora 600") until the object goes.
class RunningCopy {
public:
    explicit RunningCopy(const std::filesystem::path& path);
    ~RunningCopy();
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;
    // /proc/<pid>/exe of the copy.
    std::filesystem::path Link() const;

private:
    int _pid = -1;
};

} // namespace Chimora::Support
