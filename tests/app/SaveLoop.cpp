// SPDX-License-Identifier: MIT
// Saves alerts.json and settings.json over and over through the program's own save paths, for
// scripts/kill-saves, which kills it at random moments and checks what each kill left behind.
//   save_loop run FIRST  saves version FIRST, FIRST + 1, ... of both files, and prints "saved N" once both
//                        files of version N are saved
//   save_loop check      prints "alerts N settings M" (0 where there is no file yet), then removes what the
//                        interrupted saves left, as the program does at start, and prints "removed K"; fails
//                        when a file is not one whole version, anything is logged, or a temporary file remains
#include "AppUtils.h"
#include "FileUtils.h"
#include "Log.h"
#include "LogSinks.h"
#include "MessageTemplate.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace Chimora;

namespace {

// Anything logged at all (a file that did not read, a failed save) is a failure of the run.
class FailingSink : public LogSink {
public:
    void Emit(const LogEvent& event) override
    {
        std::fprintf(stderr, "logged: %s\n", RenderMessage(*event.messageTemplate, event.properties, true).c_str());
        ++Count;
    }
    static inline int Count = 0;
};

// Versions differ in length, so a file cut short or mixed from two saves is never a version.
AlertJson::AlertList Alerts(long version)
{
    AlertJson::AlertList alerts;
    for (long k = 0; k <= version % 40; ++k) {
        auto alert = std::make_shared<AlertItem>();
        alert->SetTitle("Version " + std::to_string(version) + " alert " + std::to_string(k));
        alert->SetAlertInterval(static_cast<int32_t>(60 + k));
        alerts.push_back(alert);
    }
    return alerts;
}

BaseSettings Settings(long version)
{
    BaseSettings settings;
    settings.Width = static_cast<double>(version);
    settings.Height = static_cast<double>(version) * 2 + 0.5;
    settings.BackgroundHash = version * 7919;
    return settings;
}

long VersionOf(const AlertJson::AlertList& alerts)
{
    if (alerts.empty())
        return 0;
    const long version = std::atol(alerts.front()->Title().c_str() + std::string("Version ").size());
    const auto expected = Alerts(version);
    bool same = version > 0 && alerts.size() == expected.size();
    for (size_t k = 0; same && k < alerts.size(); ++k)
        same = alerts[k]->Title() == expected[k]->Title() && alerts[k]->AlertInterval() == expected[k]->AlertInterval();
    return same ? version : -1;
}

long VersionOf(const BaseSettings& settings)
{
    if (!settings.Width)
        return 0;
    const auto version = static_cast<long>(*settings.Width);
    return settings.Height == Settings(version).Height && settings.BackgroundHash == Settings(version).BackgroundHash
               ? version
               : -1;
}

size_t TemporaryFiles(const fs::path& folder)
{
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        count += name.rfind(".alerts.json.", 0) == 0 || name.rfind(".settings.json.", 0) == 0;
    }
    return count;
}

int Run(long first)
{
    for (long version = first;; ++version) {
        AppUtils::WriteDb(Alerts(version));
        FileUtils::WriteSettings(Settings(version));
        if (FailingSink::Count)
            return 1;
        const std::string line = "saved " + std::to_string(version) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return 1;
    }
}

int Check()
{
    const fs::path folder = FileUtils::GetAppConfigFolder();
    const long alerts = VersionOf(AppUtils::ReadDb());
    const long settings = VersionOf(FileUtils::ReadSettings());
    std::printf("alerts %ld settings %ld\n", alerts, settings);
    const size_t before = TemporaryFiles(folder);
    AppUtils::RemoveStaleTemporaryFiles();
    const size_t after = TemporaryFiles(folder);
    std::printf("removed %zu\n", before - after);
    return alerts < 0 || settings < 0 || after != 0 || FailingSink::Count ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::unique_ptr<LogSink>> sinks;
    sinks.push_back(std::make_unique<FailingSink>());
    // Informational lines (a removed temporary file) are expected; warnings and errors are not.
    Log::SetLogger(std::make_shared<Logger>(LogLevel::Warning, std::move(sinks)));
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "run" && argc == 3)
        return Run(std::atol(argv[2]));
    if (mode == "check")
        return Check();
    std::fprintf(stderr, "usage: save_loop run FIRST | save_loop check\n");
    return 2;
}
