// SPDX-License-Identifier: MIT
// Keep-awake on a private session bus (see session-bus.conf), which also stands in for the system bus. Stand-ins
// for the desktop portal and logind are served from another connection on their own thread, answer as the real
// services do and record each call, so the test sees what was asked and whether the inhibitor was let go.
#include "SleepUtils.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QThread>

#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace Chimora {
namespace {

using SleepUtils::EsContinuous;
using SleepUtils::EsSystemRequired;

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString LogindService = QStringLiteral("org.freedesktop.login1");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString LogindPath = QStringLiteral("/org/freedesktop/login1");

struct Call {
    QString interface;
    QString member;
    QString path;
    // The real services refuse a call whose argument types differ from theirs.
    QString signature;
    QVariantList arguments;
};

class FakeServices : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        std::lock_guard lock(_mutex);
        _calls.push_back(
            {message.interface(), message.member(), message.path(), message.signature(), message.arguments()});
        if (message.interface() == QLatin1String("org.freedesktop.portal.Inhibit")) {
            // The portal names its request after the caller and the caller's token.
            QString sender = message.service().mid(1).replace(u'.', u'_');
            const auto options = qdbus_cast<QVariantMap>(message.arguments().value(2));
            const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                        .arg(sender, options.value(QStringLiteral("handle_token")).toString());
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        } else if (message.interface() == QLatin1String("org.freedesktop.portal.Request")) {
            connection.send(message.createReply());
        } else if (message.interface() == QLatin1String("org.freedesktop.login1.Manager")) {
            // logind holds the inhibitor until the caller's end of this pipe is closed.
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0)
                return false;
            _logindEnd = ends[0];
            connection.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]))));
            ::close(ends[1]);
        } else {
            return false;
        }
        return true;
    }

    std::vector<Call> Calls() const
    {
        std::lock_guard lock(_mutex);
        return _calls;
    }

    // True once every copy of the descriptor handed to the caller is closed.
    bool LogindReleased() const
    {
        std::lock_guard lock(_mutex);
        pollfd fd{_logindEnd, POLLIN, 0};
        return _logindEnd >= 0 && ::poll(&fd, 1, 0) == 1 && (fd.revents & POLLHUP);
    }

    ~FakeServices() override
    {
        if (_logindEnd >= 0)
            ::close(_logindEnd);
    }

private:
    mutable std::mutex _mutex;
    std::vector<Call> _calls;
    int _logindEnd = -1;
};

class PrivateBus : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        ASSERT_TRUE(session && *session) << "run under dbus-run-session with tests/desktop/session-bus.conf";
        // logind lives on the system bus; here the private bus plays that part too.
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", session, 1);
        static int argc = 1;
        static char name[] = "desktop_sleep_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }
};

struct Desktop {
    const char* name;
    bool portal;
    bool logind;
};

void PrintTo(const Desktop& c, std::ostream* out)
{
    *out << c.name;
}

class KeepAwake : public PrivateBus, public testing::WithParamInterface<Desktop> {
protected:
    void SetUp() override
    {
        _bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-desktop"));
        ASSERT_TRUE(_bus.isConnected());
        // Registered while still on this thread (registering gives the object helpers of its own), then moved:
        // the calls under test block this thread, so the stand-ins must answer from another one.
        const bool portal = GetParam().portal;
        const bool logind = GetParam().logind;
        ASSERT_TRUE(!portal || _bus.registerVirtualObject(PortalPath, _services, QDBusConnection::SubPath));
        ASSERT_TRUE(!logind || _bus.registerVirtualObject(LogindPath, _services, QDBusConnection::SubPath));
        _services->moveToThread(&_thread);
        _thread.start();
        ASSERT_TRUE(!portal || _bus.registerService(PortalService));
        ASSERT_TRUE(!logind || _bus.registerService(LogindService));
    }

    void TearDown() override
    {
        // Leave the process as it was found for the next case.
        SleepUtils::AllowSleep();
        _bus.unregisterService(PortalService);
        _bus.unregisterService(LogindService);
        _bus.unregisterObject(PortalPath, QDBusConnection::UnregisterTree);
        _bus.unregisterObject(LogindPath, QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-desktop"));
        // Deleted on its own thread, which handles deferred deletions as it finishes.
        _services->deleteLater();
        _thread.quit();
        _thread.wait();
    }

    std::vector<Call> CallsTo(const QString& interface) const
    {
        std::vector<Call> calls;
        for (const auto& call : _services->Calls())
            if (call.interface == interface)
                calls.push_back(call);
        return calls;
    }

    QThread _thread;
    FakeServices* _services = new FakeServices;
    QDBusConnection _bus{QString()};
};

TEST_P(KeepAwake, PreventSleepHoldsOneInhibitorUntilAllowSleep)
{
    Support::CapturedLog log;
    const Desktop desktop = GetParam();

    SleepUtils::PreventSleep();
    // Switching the setting on again must not take a second inhibitor that nothing would release.
    SleepUtils::PreventSleep();

    const auto portal = CallsTo(QStringLiteral("org.freedesktop.portal.Inhibit"));
    const auto logind = CallsTo(QStringLiteral("org.freedesktop.login1.Manager"));
    EXPECT_EQ(log.Count("DBG Preventing computer from going to sleep"), 2u);
    if (desktop.portal) {
        ASSERT_EQ(portal.size(), 1u);
        EXPECT_EQ(portal[0].member, QStringLiteral("Inhibit"));
        EXPECT_EQ(portal[0].signature, QStringLiteral("sua{sv}"));
        // Suspend only: the screen may still turn off.
        EXPECT_EQ(portal[0].arguments.value(1).toUInt(), 4u);
        EXPECT_TRUE(logind.empty()) << "logind asked although the portal took the request";
    } else if (desktop.logind) {
        ASSERT_EQ(logind.size(), 1u);
        EXPECT_EQ(logind[0].member, QStringLiteral("Inhibit"));
        EXPECT_EQ(logind[0].signature, QStringLiteral("ssss"));
        EXPECT_EQ(logind[0].arguments.value(0).toString(), QStringLiteral("sleep"));
        EXPECT_EQ(logind[0].arguments.value(3).toString(), QStringLiteral("block"));
        EXPECT_FALSE(_services->LogindReleased()) << "the inhibitor's descriptor was not kept open";
    } else {
        EXPECT_EQ(log.CountContaining("ERR Unable to prevent sleep"), 2u);
    }

    SleepUtils::AllowSleep();

    EXPECT_EQ(log.Count("DBG Allowing computer to go to sleep"), 1u);
    if (desktop.portal) {
        const auto closes = CallsTo(QStringLiteral("org.freedesktop.portal.Request"));
        ASSERT_EQ(closes.size(), 1u);
        EXPECT_EQ(closes[0].member, QStringLiteral("Close"));
        // The request that Inhibit answered with, and no other.
        const QString token =
            qdbus_cast<QVariantMap>(portal[0].arguments.value(2)).value(QStringLiteral("handle_token")).toString();
        EXPECT_FALSE(token.isEmpty());
        EXPECT_TRUE(closes[0].path.startsWith(QStringLiteral("/org/freedesktop/portal/desktop/request/")));
        EXPECT_TRUE(closes[0].path.endsWith(u'/' + token)) << closes[0].path.toStdString();
    }
    if (desktop.logind && !desktop.portal) {
        // The descriptor may still be on its way out of the sending side when the caller has let go of its copy.
        EXPECT_TRUE(Support::WaitUntil([&] { return _services->LogindReleased(); }));
    }
    EXPECT_EQ(log.CountContaining("ERR"), desktop.portal || desktop.logind ? 0u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Desktops, KeepAwake,
                         testing::Values(Desktop{"NeitherPortalNorLogind", false, false},
                                         Desktop{"PortalOnly", true, false}, Desktop{"LogindOnly", false, true},
                                         Desktop{"PortalAndLogind", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrivateBus, SetThreadExecutionStateReturnsThePreviousState)
{
    Support::CapturedLog log;
    SleepUtils::AllowSleep();
    EXPECT_EQ(SleepUtils::SetThreadExecutionState(EsContinuous | EsSystemRequired), EsContinuous);
    EXPECT_EQ(SleepUtils::SetThreadExecutionState(EsContinuous), EsContinuous | EsSystemRequired);
}

} // namespace
} // namespace Chimora
