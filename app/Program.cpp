// SPDX-License-Identifier: MIT
#include "App.h"
#include "AppName.h"
#include "AppUtils.h"
#include "AudioModule.h"
#include "AudioModuleExports.h"
#include "FileUtils.h"
#include "Log.h"
#include "LogConfiguration.h"
#include "SettingsStore.h"
#include "SystemUtils.h"
#include "TimerService.h"
#include "WallpaperWork.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sys/socket.h>
#include <unistd.h>

namespace Chimora::Program {
namespace {

int SignalPipe[2] = {-1, -1};

void OnTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(SignalPipe[1], &byte, 1);
}

// A logout or `kill` ends the run like "Exit Application": the loop ends and everything is released.
void QuitOnTerminate(App& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte;
        [[maybe_unused]] const auto read = ::read(SignalPipe[0], &byte, 1);
        app.ExitApp_OnClick();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

std::shared_ptr<Logger> BuildLogger()
{
    const char* environment = std::getenv("CHIMORA_ENVIRONMENT");
    std::string problem;
    auto logger = LogConfiguration::Build(SystemUtils::GetExecutableFolder(),
                                          environment && *environment ? environment : "Production",
                                          FileUtils::GetLogFolder(), problem);
    if (!problem.empty())
        std::fprintf(stderr, "chimora: logging configuration: %s%s\n", problem.c_str(),
                     logger ? "" : "; logging to the console at information level");
    return logger ? std::move(logger) : LogConfiguration::Fallback();
}

int Main(int argc, char** argv)
{
    SetAppName("Brenwick Chimora");
    // The program's services are made here, once, and handed down; the free functions over them (Log::…,
    // FileUtils' settings operations, TimerService::Default, SoundOutput::Play) reach these.
    Log::SetLogger(BuildLogger());

    if (SystemUtils::IsAppAlreadyRunning()) {
        Log::Fatal("An instance of the app is already running");
        FileUtils::CreateRestoreTempFile();
        Log::SetLogger(nullptr);
        return 0;
    }
    if (!SystemUtils::TakeDataFolder()) {
        // No hand-over reaches another session; saying so beats a window that silently never comes.
        Log::Fatal("Chimora already runs in another session of this user");
        const auto application = BuildApp(argc, argv);
        QMessageBox::information(nullptr, QStringLiteral("Brenwick Chimora"),
                                 QStringLiteral("Chimora is already running in another session of this user. "
                                                "Its alerts sound there; end it there to use Chimora here."));
        Log::SetLogger(nullptr);
        return 0;
    }
    // Only the one instance may clear what an interrupted save left, and only before anything is saved.
    AppUtils::RemoveStaleTemporaryFiles();

    const auto application = BuildApp(argc, argv);
    // The audio libraries are loaded with the first sound, not at start.
    AudioModule audio((SystemUtils::GetExecutableFolder() / "chimora-audio.so").string());
    SettingsStore settings;
    TimerService timers;
    int code = 0;
    {
        App app({settings, timers, CHIMORA_AUDIO_FORWARD(audio, ChimoraPlayAudio),
                 CHIMORA_AUDIO_FORWARD(audio, ChimoraPrepareAudio), CHIMORA_AUDIO_FORWARD(audio, ChimoraPlayAudioIn),
                 CHIMORA_AUDIO_FORWARD(audio, ChimoraWhyUnplayable)});
        app.Initialize();
        app.OnFrameworkInitializationCompleted();
        QuitOnTerminate(app);
        code = QApplication::exec();
        // Alert waits end before the objects their work touches, and sounds (the application object takes
        // the player away) before the audio device.
        timers.Stop();
    }
    audio.ForwardIfOpen<decltype(ChimoraShutdownAudio)>("ChimoraShutdownAudio")();
    Log::SetLogger(nullptr);
    // Exit waits for no wallpaper work; a run still going (a large picture mid-blur, a read that never ends)
    // must not meet the toolkit's process-wide objects as they are torn down, so the program ends here.
    if (WallpaperWork::Running() > 0) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

} // namespace Chimora::Program

int main(int argc, char** argv)
{
    return Chimora::Program::Main(argc, argv);
}
