// SPDX-License-Identifier: MIT
// The window's background and the transparency setting: the order of the start-up steps, and, on a real X
// server (tests/ui/x11.sh runs this under Xvfb), what the screen shows behind a semi-transparent window with and
// without a compositing manager, and the blur asked of a compositor that offers one.
#include "App.h"
#include "Compositor.h"
#include "MainWindow.h"
#include "RunUntil.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "Theme.h"
#include "TimerService.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QScreen>
#include <QThreadPool>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fs = std::filesystem;

namespace Chimora {
namespace {

using Support::RunUntil;

class TransparencyTest : public testing::Test {
protected:
    ~TransparencyTest() override { Stop(); }

    void Start(const std::string& settings)
    {
        Support::WriteFile(fs::path(store.Path()), settings);
        app = std::make_unique<App>(App::Services{store, timers, [](const std::string&, int32_t) { return true; }});
        app->Initialize();
        app->OnFrameworkInitializationCompleted();
        ASSERT_NE(Window(), nullptr);
    }
    void Stop()
    {
        app.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Theme::Instance().SetRequestedVariant(ThemeVariant::Default);
        UseTwentyFourHourClock = false;
    }
    QQuickWindow* Window() const { return app->Window() ? app->Window()->Window() : nullptr; }
    // Where in the log the first line containing part is, counting from `from`.
    size_t Position(const std::string& part, size_t from = 0) const
    {
        const auto lines = log.Lines();
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].find(part) != std::string::npos)
                return i;
        return lines.size();
    }

    Support::TempHome home;
    Support::CapturedLog log;
    SettingsStore store;
    TimerService timers{1};
    std::unique_ptr<App> app;
};

// The window sets its background before the accent; the theme's variant is chosen before the window is made, so
// the background is the final variant's.
TEST_F(TransparencyTest, StartSetsTheBackgroundBeforeTheAccent)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "offscreen only";
    Start(R"({"EnableTransparency":true,"SystemTheme":"Dark","AccentColorOverride":"#FF0000"})");

    const size_t first = Position("Applying transparency");
    const size_t accent = Position("Primary Color: #FF0000");
    const size_t end = log.Lines().size();
    EXPECT_LT(first, accent);
    EXPECT_LT(accent, end);
    // No line tells of a kind of desktop this program never runs on.
    EXPECT_EQ(log.CountContaining("Windows"), 0u);

    // Offscreen nothing composites: the dark colour, opaque, once the delay is over.
    ASSERT_TRUE(RunUntil([this] { return log.CountContaining("No compositing manager") >= 1; }));
    EXPECT_EQ(Window()->color(), QColor(0x27, 0x27, 0x27));
}

// What an X server shows of the window's background.

xcb_connection_t* X11()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t Atom(const char* name)
{
    auto* reply = xcb_intern_atom_reply(X11(), xcb_intern_atom(X11(), 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply->atom;
    free(reply);
    return atom;
}

bool HasProperty(xcb_window_t window, const char* name)
{
    auto* reply = xcb_get_property_reply(
        X11(), xcb_get_property(X11(), 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 16), nullptr);
    const bool has = reply && reply->type != XCB_ATOM_NONE;
    free(reply);
    return has;
}

xcb_window_t Root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(X11())).data->root;
}

// A compositing manager of the test's own, started and stopped between cases.
class CompositingManager {
public:
    ~CompositingManager() { Set(false); }
    bool Set(bool running)
    {
        if (running && _process.state() == QProcess::NotRunning)
            _process.start(QStringLiteral("xcompmgr"), {});
        if (!running && _process.state() != QProcess::NotRunning) {
            _process.terminate();
            _process.waitForFinished();
        }
        return RunUntil([running] { return Compositor::IsRunning() == running; });
    }

private:
    QProcess _process;
};

QColor Blend(QColor over, double alpha, QColor under)
{
    const auto mix = [alpha](int a, int b) { return int(std::lround(alpha * a + (1 - alpha) * b)); };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()), mix(over.blue(), under.blue()));
}

int Distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

TEST_F(TransparencyTest, X11BackgroundShowsTheDesktopOnlyWhereACompositorRuns)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    // A red desktop behind the window, so what shows through can be told from the window's own colour.
    QQuickWindow desktop;
    desktop.setColor(Qt::red);
    desktop.setGeometry(desktop.screen()->geometry());
    desktop.show();
    ASSERT_TRUE(RunUntil([&] { return desktop.isExposed(); }));

    const QColor light(0xF9, 0xF9, 0xF9), dark(0x27, 0x27, 0x27);
    struct Case {
        const char* name;
        bool compositor;
        bool blurOffered;
        const char* settings;
        QColor shown;
        bool blurAsked;
    };
    const Case cases[] = {
        {"light_without_compositor", false, false, R"({"EnableTransparency":true,"SystemTheme":"Light"})", light,
         false},
        {"dark_without_compositor", false, false, R"({"EnableTransparency":true,"SystemTheme":"Dark"})", dark, false},
        {"light_composited", true, false, R"({"EnableTransparency":true,"SystemTheme":"Light"})",
         Blend(light, 0.85, Qt::red), false},
        {"dark_composited_with_blur", true, true, R"({"EnableTransparency":true,"SystemTheme":"Dark"})",
         Blend(dark, 0.9, Qt::red), true},
        {"setting_off_composited", true, true, R"({"EnableTransparency":false,"SystemTheme":"Dark"})", dark, false},
    };
    CompositingManager compositor;
    const xcb_atom_t blur = Atom("_KDE_NET_WM_BLUR_BEHIND_REGION");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(compositor.Set(c.compositor));
        // A compositor with a blur effect announces it on the root window.
        if (c.blurOffered)
            xcb_change_property(X11(), XCB_PROP_MODE_REPLACE, Root(), blur, XCB_ATOM_CARDINAL, 32, 0, nullptr);
        else
            xcb_delete_property(X11(), Root(), blur);
        xcb_flush(X11());

        Start(c.settings);
        // The navigation pane has no fill of its own: the window's background shows there unmixed.
        const QPoint pane = Window()->geometry().topLeft() + QPoint(10, Window()->height() / 2);
        const auto shown = [&] {
            return QColor(Window()->screen()->grabWindow(0, pane.x(), pane.y(), 1, 1).toImage().pixel(0, 0));
        };
        EXPECT_TRUE(RunUntil([&] { return Window()->isExposed() && Distance(shown(), c.shown) <= 2; }))
            << qPrintable(shown().name()) << " instead of " << qPrintable(c.shown.name()) << " desktop "
            << qPrintable(QColor(Window()->screen()->grabWindow(0, 1270, 790, 1, 1).toImage().pixel(0, 0)).name())
            << " window colour " << qPrintable(Window()->color().name(QColor::HexArgb)) << " "
            << Window()->format().alphaBufferSize();
        EXPECT_EQ(HasProperty(static_cast<xcb_window_t>(Window()->winId()), "_KDE_NET_WM_BLUR_BEHIND_REGION"),
                  c.blurAsked);
        Stop();
    }
    xcb_delete_property(X11(), Root(), blur);
    xcb_flush(X11());
}

} // namespace
} // namespace Chimora
