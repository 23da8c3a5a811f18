// SPDX-License-Identifier: MIT
#pragma once

#include "App.h"
#include "FindItem.h"
#include "MainWindow.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "Theme.h"
#include "TimerService.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThreadPool>

#include <filesystem>
#include <memory>
#include <string>

namespace Chimora::Support {

// Lets queued and short-timer work run for a while, for checks that something did not happen (or not twice).
inline void Settle(int milliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The whole program with its real window in a temporary home; what the process keeps for all (theme, accent, the
// clock flag) is put back afterwards.
class AppFixture : public testing::Test {
protected:
    ~AppFixture() override
    {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Theme::Instance().SetRequestedVariant(ThemeVariant::Default);
        Theme::Instance().SetCustomAccent(QColor());
        UseTwentyFourHourClock = false;
    }

    // Starts the program, with settings.json holding settings when given.
    void StartApp(const std::string& settings = {})
    {
        app.reset();
        QThreadPool::globalInstance()->waitForDone();
        if (!settings.empty())
            WriteFile(std::filesystem::path(store.Path()), settings);
        app = std::make_unique<App>(App::Services{store, timers, {}});
        app->Initialize();
        app->OnFrameworkInitializationCompleted();
    }
    QQuickWindow* Window() const { return app && app->Window() ? app->Window()->Window() : nullptr; }
    QQuickItem* Item(const char* name) const { return FindItem(Window()->contentItem(), QLatin1String(name)); }

    TempHome home;
    CapturedLog log;
    SettingsStore store;
    TimerService timers{1};
    std::unique_ptr<App> app;
};

} // namespace Chimora::Support
