// SPDX-License-Identifier: MIT
// The navigation model as a list model, and the main window's pages made from it: each page made on its first
// selection and kept, the badge of the home entry following the live-alert count.
#include "App.h"
#include "FakeClock.h"
#include "FindItem.h"
#include "MainWindow.h"
#include "NavigationModel.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "TimerService.h"
#include "ViewLocator.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStringList>

namespace Chimora {
namespace {

using Support::FindItem;

// Entries added with Append become rows in the order added. find looks an entry up by its tag and
// gives null for a tag no entry has. SettingsEntry gives the entry whose isSettings is true. A
// property set on an entry reaches the model as dataChanged for that entry's row. Deleting an
// entry removes its row.
TEST(NavigationModel, RowsFollowTheirEntries)
{
    NavigationModel model;
    // In Fatal mode the tester checks the model against the item-model rules on every signal it
    // emits and aborts at the first breach, so the inserts and the removal below are checked as
    // they happen.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto* home = new NavigationEntry;
    home->setProperty("tag", QStringLiteral("HomePage"));
    auto* settings = new NavigationEntry;
    settings->setProperty("tag", QStringLiteral("Settings"));
    settings->setProperty("isSettings", true);
    model.Append(home);
    model.Append(settings);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.find(QStringLiteral("Settings")), settings);
    EXPECT_EQ(model.SettingsEntry(), settings);
    EXPECT_EQ(model.find(QStringLiteral("Nowhere")), nullptr);

    // The spy is made after both appends, so it counts only what the badgeValue change emits, and
    // that must be exactly one signal.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    home->setProperty("badgeValue", 3);
    ASSERT_EQ(changed.count(), 1);
    // The first argument of the first emission is the top-left index of the change, and its row 0
    // is the home entry's.
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(model.data(model.index(0), NavigationModel::BadgeValueRole).toInt(), 3);
    // home never set isVisible, so the role reports true.
    EXPECT_EQ(model.data(model.index(0), NavigationModel::IsVisibleRole).toBool(), true);

    // The entry is deleted with no call on the model, yet its row goes and the settings entry
    // moves up to row 0.
    delete home;
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0), NavigationModel::TagRole).toString(), "Settings");
}

// Locate turns a page name into a qrc URL under Pages or Views. It gives an empty URL for an
// unknown name, a relative path out of the folder, an empty name, or a name in the wrong case.
TEST(ViewLocator, FindsPagesByNameAndNothingOutsideTheModule)
{
    EXPECT_EQ(ViewLocator::Locate(QStringLiteral("HomePage")).toString(), "qrc:/Chimora/Pages/HomePage.qml");
    EXPECT_EQ(ViewLocator::Locate(QStringLiteral("MainWindow")).toString(), "qrc:/Chimora/Views/MainWindow.qml");
    for (const char* name : {"NoSuchPage", "../Views/MainWindow", "", "homePage"})
        EXPECT_TRUE(ViewLocator::Locate(QString::fromLatin1(name)).isEmpty()) << name;
}

// The binding loops Qt prints while it lives: a view that prints one re-evaluates a binding inside itself.
class BindingLoops {
public:
    // The list is static and is cleared here, so one fixture never sees the messages of the one
    // before it.
    BindingLoops()
    {
        printed.clear();
        previous = qInstallMessageHandler(&BindingLoops::Handle);
    }
    // Puts back the handler that was in place before, so messages after the test go where they
    // went before.
    ~BindingLoops() { qInstallMessageHandler(previous); }
    // A copy's destructor would install the saved handler a second time.
    BindingLoops(const BindingLoops&) = delete;
    BindingLoops& operator=(const BindingLoops&) = delete;
    static QStringList Printed() { return printed; }

private:
    // Only binding-loop messages are kept, but every message is passed on to the handler that was
    // there before, so output and other log capture still see it.
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message.contains(QLatin1String("Binding loop detected")))
            printed.append(message);
        previous(type, context, message);
    }
    // A message handler is a plain function pointer and can capture nothing, so its state must be
    // static.
    static inline QtMessageHandler previous = nullptr;
    static inline QStringList printed;
};

// Builds the whole program with its start-up calls, then finds the navigation view and the frame
// that holds the pages. Members are built in order of declaration, so the temporary home and both
// log captures exist before the store and the app, and outlive them.
class MainWindowNavigation : public testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<App>(App::Services{store, timers, {}});
        // Initialize comes first, then OnFrameworkInitializationCompleted, and the window must
        // exist after both.
        app->Initialize();
        app->OnFrameworkInitializationCompleted();
        ASSERT_NE(Window(), nullptr);
        nav = FindItem(Window()->contentItem(), QStringLiteral("NavView"));
        frame = FindItem(nav, QStringLiteral("FrameView"));
        ASSERT_TRUE(nav && frame);
    }
    ~MainWindowNavigation() override
    {
        // The app is destroyed in the body, while the binding-loop capture is still installed.
        // Posted deferred deletes are then run, so loops printed while pages are torn down are
        // also counted before the check.
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(BindingLoops::Printed().isEmpty()) << BindingLoops::Printed().join(u'\n').toStdString();
    }
    // Null when the app has no window object or that object has no Quick window.
    QQuickWindow* Window() const { return app->Window() ? app->Window()->Window() : nullptr; }
    void Select(const char* tag)
    {
        // Calls the QML function selectTag by name with its argument as a QVariant.
        QMetaObject::invokeMethod(nav, "selectTag", Q_ARG(QVariant, QString::fromLatin1(tag)));
    }
    // The page shown for an entry's page name, or null while it has not been made.
    QQuickItem* Page(const char* name) const
    {
        // The frame's child named after the page is a loader, and its item stays null until the
        // page is first loaded.
        auto* loader = FindItem(frame, QLatin1String(name));
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }
    bool Shown(const char* name) const { return Page(name) && Page(name)->isVisible(); }

    Support::TempHome home;
    Support::CapturedLog log;
    BindingLoops loops;
    SettingsStore store;
    TimerService timers{1};
    std::unique_ptr<App> app;
    QQuickItem* nav = nullptr;
    QQuickItem* frame = nullptr;
};

TEST_F(MainWindowNavigation, PagesAreMadeOnFirstSelectionAndKept)
{
    // At start only the home page has been made.
    ASSERT_NE(Page("HomePage"), nullptr);
    EXPECT_EQ(Page("SettingsPage"), nullptr);
    EXPECT_EQ(Page("HelpPage"), nullptr);
    // The pointer is kept so the home page can be compared after coming back to it.
    QQuickItem* homePage = Page("HomePage");

    Select("Settings");
    ASSERT_NE(Page("SettingsPage"), nullptr);
    EXPECT_TRUE(Shown("SettingsPage"));
    // The page left behind is hidden, not destroyed.
    EXPECT_FALSE(homePage->isVisible());

    Select("HelpPage"); // hidden in the pane, reachable by code
    EXPECT_TRUE(Shown("HelpPage"));
    Select("HomePage");
    // Going back gives the very same item, so the page was not made again.
    EXPECT_EQ(Page("HomePage"), homePage);
    EXPECT_TRUE(Shown("HomePage"));
    EXPECT_FALSE(Shown("SettingsPage"));
    // The settings page is kept though hidden.
    EXPECT_NE(Page("SettingsPage"), nullptr);
}

TEST_F(MainWindowNavigation, HomeBadgeFollowsTheLiveAlertCount)
{
    auto* badge = FindItem(nav, QStringLiteral("ActiveAlertCount"));
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->isVisible());
    // The clock's hour, 12, lies inside the alert's window from 8 to 17, and the clock's weekday
    // is enabled, so the alert counts as live.
    Support::FakeClock clock(Support::At(2025, 6, 3, 12));
    auto alert = std::make_shared<AlertItem>();
    alert->SetIsEnabled(true);
    alert->SetStartTime(std::chrono::hours(8));
    alert->SetEndTime(std::chrono::hours(17));
    alert->GetDay(2).SetIsEnabled(true); // Tuesday 3 June 2025
    // The same alert is passed twice and the badge shows 2, so it counts list entries, not
    // distinct alerts.
    app->Window()->UpdateActiveAlertsBadge({alert, alert});
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->property("value").toInt(), 2);
}

} // namespace
} // namespace Chimora
