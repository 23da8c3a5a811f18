#include "DesktopTestSupport.h"

#include "SystemUtils.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace Chimora::Support {

void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "desktop_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

bool WaitUntil(const std::function<bool()>& done)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string ValidateDesktopEntry(const std::filesystem::path& path)
{
    return SystemUtils::ExecuteProcessesWithResult("desktop-file-validate", QuoteArgument(path.string()));
}

std::string QuoteArgument(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace Chimora::Support
