// SPDX-License-Identifier: MIT
#include "DesktopTestSupport.h"

#include "SystemUtils.h"
#include "TestSupport.h"

#include <QGuiApplication>

#include <csignal>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

namespace Chimora::Support {

void EnsureApplication()
{
    // An application object that already exists, whoever made it, is reused.
    if (QCoreApplication::instance())
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QGuiApplication keeps references to argc and argv, so both are static and outlive it.
    static int argc = 1;
    static char name[] = "desktop_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

std::string ValidateDesktopEntry(const std::filesystem::path& path)
{
    return SystemUtils::ExecuteProcessesWithResult("desktop-file-validate", QuoteArgument(path.string()));
}

std::string QuoteArgument(const std::string& text)
{
    // Every single quote becomes '\'', so it's gives 'it'\''s'.
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

RunningCopy::RunningCopy(const std::filesystem::path& path)
{
    // copy_file throws if path already exists.
    std::filesystem::copy_file("/bin/sleep", path);
    _pid = ::fork();
    // The child runs the copy as "chimora 600". If exec fails, _exit(127) stops it from returning
    // into the test.
    if (_pid == 0) {
        ::execl(path.c_str(), "chimora", "600", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Until the child has called exec its link still names the test itself.
    WaitUntil([&] {
        std::error_code error;
        return std::filesystem::read_symlink(Link(), error) == path;
    });
}

// After SIGKILL, waitpid reaps the child so that no zombie keeps its pid entry.
RunningCopy::~RunningCopy()
{
    ::kill(_pid, SIGKILL);
    ::waitpid(_pid, nullptr, 0);
}

std::filesystem::path RunningCopy::Link() const
{
    return "/proc/" + std::to_string(_pid) + "/exe";
}

} // namespace Chimora::Support
