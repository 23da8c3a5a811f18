// SPDX-License-Identifier: MIT
// Content dialogs asked for from C++, shown by the real main window offscreen and answered from the keyboard.
#include "DialogService.h"
#include "App.h"
#include "DesktopUtils.h"
#include "MainWindow.h"
#include "RunUntil.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "TimerService.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QThread>

#include <ostream>
#include <thread>

namespace Chimora {
namespace {

using namespace std::chrono_literals;

using Support::RunUntil;

// Asks with a zero wait, so it never blocks and is true only once a result has been set; it serves
// the void futures of message boxes as well as button results.
template <class T> bool IsReady(const std::shared_future<T>& future)
{
    return future.wait_for(0s) == std::future_status::ready;
}

// Builds the application as the program does, with an empty player and a one-thread timer service,
// and starts its window before each test; dialogs are shown on that window and keys go to it.
class DialogServiceTest : public testing::Test {
protected:
    // Activation is asked for and exposure awaited so that simulated keys reach the window and a
    // dialog's default button can take the focus.
    void SetUp() override
    {
        app = std::make_unique<App>(App::Services{store, timers, {}});
        app->Initialize();
        app->OnFrameworkInitializationCompleted();
        ASSERT_NE(Window(), nullptr);
        Window()->requestActivate();
        ASSERT_TRUE(RunUntil([this] { return Window()->isExposed(); }));
    }
    // The application goes first and its deferred deletions are flushed here, while the store and
    // timer service it was given still exist.
    ~DialogServiceTest() override
    {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QQuickWindow* Window() const { return app->Window() ? app->Window()->Window() : nullptr; }
    // Valid only after SetUp has asserted that the window exists.
    DialogService& Dialogs() { return app->Window()->Dialogs(); }
    // The dialog on show, once it has opened and its default button has the focus.
    QObject* OpenDialog()
    {
        // Stays null if the wait ends without an open, focused popup; callers assert on that.
        QObject* dialog = nullptr;
        // Every pass searches all the window's children again; with several popups open, the one
        // kept is the last open one the search meets.
        RunUntil([&] {
            for (auto* object : Window()->findChildren<QObject*>())
                if (object->inherits("QQuickPopup") && object->property("opened").toBool() &&
                    Window()->activeFocusItem())
                    dialog = object;
            return dialog != nullptr;
        });
        return dialog;
    }
    QString TextOf(QObject* dialog, const char* name)
    {
        auto* item = dialog->findChild<QObject*>(QLatin1String(name));
        // A named child that is missing gives a visible text to compare against rather than a null
        // dereference.
        return item ? item->property("text").toString() : QStringLiteral("(none)");
    }
    // A press and release sent to the window, which hands it to whatever item holds the active
    // focus.
    void Press(Qt::Key key) { QTest::keyClick(Window(), key); }

    Support::TempHome home;
    Support::CapturedLog log;
    SettingsStore store;
    TimerService timers{1};
    std::unique_ptr<App> app;
};

// The button chosen as default, the key pressed, and the button both the callback and the future
// must report.
struct KeyCase {
    const char* name;
    int defaultButton;
    Qt::Key key;
    DialogService::Button expected;
};

// Makes test output name the case instead of dumping the struct's bytes.
void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class DialogKeys : public DialogServiceTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeys, KeyEndsTheDialogWithItsButton)
{
    ContentDialogOptions options;
    options.Title = QStringLiteral("Delete Alert");
    options.Text = QStringLiteral("Are you sure you want to delete this alert?");
    options.PrimaryButtonText = QStringLiteral("Delete");
    options.CloseButtonText = QStringLiteral("Cancel");
    options.DefaultButton = GetParam().defaultButton;
    // The worker writes result before join returns; heard is written only when the callback runs,
    // during event processing on this thread.
    std::optional<DialogService::Button> heard;
    std::shared_future<DialogService::Button> result;
    // Asked for off the UI thread, as a timer's work would.
    std::thread([&] { result = Dialogs().Show(options, nullptr, [&](DialogService::Button b) { heard = b; }); }).join();

    // The request was made on another thread, so the dialog only appears once OpenDialog's loop
    // processes events here.
    QObject* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), "Delete Alert");
    EXPECT_EQ(TextOf(dialog, "DialogText"), "Are you sure you want to delete this alert?");
    Press(GetParam().key);

    // The callback comes through the event loop, so it is awaited; after it, the future is already
    // set and no dialog remains current.
    ASSERT_TRUE(RunUntil([&] { return heard.has_value(); }));
    EXPECT_EQ(*heard, GetParam().expected);
    ASSERT_TRUE(IsReady(result));
    EXPECT_EQ(result.get(), GetParam().expected);
    EXPECT_EQ(Dialogs().Current(), nullptr);
}

// Enter picks whichever button is the default; Escape gives Close whatever the default is.
INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeys,
    testing::Values(KeyCase{"EnterOnDefaultPrimary", DialogService::Primary, Qt::Key_Return, DialogService::Primary},
                    KeyCase{"EnterOnDefaultClose", DialogService::Close, Qt::Key_Return, DialogService::Close},
                    KeyCase{"EscapeWhilePrimaryIsDefault", DialogService::Primary, Qt::Key_Escape,
                            DialogService::Close},
                    KeyCase{"EscapeWhileCloseIsDefault", DialogService::Close, Qt::Key_Escape, DialogService::Close}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogServiceTest, OneDialogAtATimeInTheOrderAsked)
{
    std::vector<QString> order;
    std::vector<std::shared_future<DialogService::Button>> results;
    // Both requests are made before any events run: the second waits in the queue while the first
    // is on show.
    for (const char* title : {"First", "Second"}) {
        ContentDialogOptions options;
        options.Title = QString::fromLatin1(title);
        options.PrimaryButtonText = QStringLiteral("Ok");
        options.DefaultButton = DialogService::Primary;
        // The title pointer is copied into the lambda; each callback appends its own title to the
        // shared order.
        results.push_back(Dialogs().Show(options, nullptr, [&order, title](auto) { order.push_back(title); }));
    }
    QObject* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), "First");
    EXPECT_FALSE(IsReady(results[1]));
    Press(Qt::Key_Return);
    ASSERT_TRUE(RunUntil([&] { return order.size() == 1; }));

    dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), "Second");
    Press(Qt::Key_Escape); // no close button: closing it otherwise is no button at all
    ASSERT_TRUE(RunUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<QString>{"First", "Second"}));
    // The second dialog had no close button, so Escape ends it with no button.
    EXPECT_EQ(results[1].get(), DialogService::None);
}

TEST_F(DialogServiceTest, MessageBoxFromAnyThreadIsAnOkDialogOverTheWindow)
{
    std::shared_future<void> closed;
    // The message box is asked for from a worker thread and gives a future with no value, set only
    // once the box closes.
    std::thread([&] { closed = DesktopUtils::MessageBox("Oops", "Unable to play sound file."); }).join();

    QObject* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), "Oops");
    EXPECT_EQ(TextOf(dialog, "DialogText"), "Unable to play sound file.");
    EXPECT_EQ(TextOf(dialog, "PrimaryButton"), "Ok");
    EXPECT_EQ(dialog->property("closeButtonText").toString(), "");
    EXPECT_FALSE(IsReady(closed));
    // Neither Ok nor Escape is the default: Enter leaves the message up, Escape closes it.
    Press(Qt::Key_Return);
    // One pass of processing lets the Enter key be handled before checking that the dialog is
    // still open.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->property("opened").toBool());
    Press(Qt::Key_Escape);
    EXPECT_TRUE(RunUntil([&] { return IsReady(closed); }));
}

// A failure told while a content dialog is open (a sound the editor cannot preview) opens over that dialog at
// once; the dialog stays open under it and is answered afterwards as usual.
TEST_F(DialogServiceTest, MessageBoxOpensAtOnceOverAnOpenContentDialog)
{
    ContentDialogOptions options;
    options.Title = QStringLiteral("Edit Alert");
    options.Text = QStringLiteral("form");
    options.PrimaryButtonText = QStringLiteral("Save Changes");
    options.CloseButtonText = QStringLiteral("Cancel");
    options.DefaultButton = DialogService::Primary;
    auto edit = Dialogs().Show(options);
    ASSERT_NE(OpenDialog(), nullptr);

    std::shared_future<void> closed;
    std::thread([&] { closed = DesktopUtils::MessageBox("Oops", "Unable to play sound file."); }).join();
    // Titles are sorted so the comparison does not depend on the order the popups appear among the
    // window's children.
    const auto opened = [this] {
        QStringList titles;
        for (auto* object : Window()->findChildren<QObject*>())
            if (object->inherits("QQuickPopup") && object->property("opened").toBool())
                titles.append(object->property("title").toString());
        titles.sort();
        return titles;
    };
    // Waits until both popups are open together; on failure the titles then open are printed.
    ASSERT_TRUE(RunUntil([&] { return opened().size() == 2; })) << opened().join(", ").toStdString();
    EXPECT_EQ(opened(), (QStringList{"Edit Alert", "Oops"}));
    // Stacked names the box shown over the open content dialog, here the message.
    ASSERT_NE(Dialogs().Stacked(), nullptr);
    EXPECT_EQ(Dialogs().Stacked()->Title(), "Oops");

    Press(Qt::Key_Escape); // the message only
    ASSERT_TRUE(RunUntil([&] { return IsReady(closed); }));
    ASSERT_TRUE(RunUntil([&] { return opened() == QStringList{"Edit Alert"}; }));
    EXPECT_FALSE(IsReady(edit));
    // Focus has to come back to the editor before Enter, or the key would reach no item.
    ASSERT_TRUE(RunUntil([&] { return Window()->activeFocusItem() != nullptr; }));
    Press(Qt::Key_Return); // the editor has the keys again
    ASSERT_TRUE(RunUntil([&] { return IsReady(edit); }));
    EXPECT_EQ(edit.get(), DialogService::Primary);
}

TEST_F(DialogServiceTest, CallbackOfAContextThatWentIsNotRun)
{
    // The context is an object the test owns, destroyed below while its dialog is still open.
    auto context = std::make_unique<QObject>();
    bool ran = false;
    ContentDialogOptions options;
    options.PrimaryButtonText = QStringLiteral("Ok");
    options.DefaultButton = DialogService::Primary;
    auto result = Dialogs().Show(options, context.get(), [&](auto) { ran = true; });
    ASSERT_NE(OpenDialog(), nullptr);
    // The dialog outlives its context: it is still answered, and its future still resolves.
    context.reset();
    Press(Qt::Key_Return);
    ASSERT_TRUE(RunUntil([&] { return IsReady(result); }));
    EXPECT_EQ(result.get(), DialogService::Primary);
    // The answer reaches the future, but the callback tied to the destroyed context never runs.
    EXPECT_FALSE(ran);
}

TEST_F(DialogServiceTest, WindowThatGoesWithADialogOpenEndsItAndTheQueue)
{
    std::vector<std::shared_future<DialogService::Button>> results;
    // Default options for both requests; only the first is shown, the second waits in the queue.
    for (int i = 0; i < 2; ++i)
        results.push_back(Dialogs().Show({}));
    ASSERT_NE(OpenDialog(), nullptr);
    // No events are processed after the reset, so both futures must already be set by destruction
    // alone.
    app.reset();
    for (const auto& result : results) {
        ASSERT_TRUE(IsReady(result));
        EXPECT_EQ(result.get(), DialogService::None);
    }
}

// Without a window there is nothing to show a dialog on; and a service that goes leaves no one waiting.
TEST(DialogServiceAlone, EveryRequestEndsWithNoneWhenItCannotBeShown)
{
    // A service with no window: requests cannot be shown and are answered with None.
    auto service = std::make_unique<DialogService>();
    std::optional<DialogService::Button> heard;
    auto unshown = service->Show({}, nullptr, [&](auto b) { heard = b; });
    // Even this immediate refusal reaches the callback through the event loop, hence the wait.
    ASSERT_TRUE(RunUntil([&] { return heard.has_value(); }));
    EXPECT_EQ(*heard, DialogService::None);
    EXPECT_EQ(unshown.get(), DialogService::None);

    auto dropped = service->Show({});
    // Destroyed with no events processed between, so the request never got to show; the future is
    // set by destruction alone.
    service.reset(); // before the request reached it
    ASSERT_TRUE(IsReady(dropped));
    EXPECT_EQ(dropped.get(), DialogService::None);
}

} // namespace
} // namespace Chimora
