// SPDX-License-Identifier: MIT
#include "SleepUtils.h"

#include "Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QString>
#include <QVariantMap>

#include <mutex>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace Chimora::SleepUtils {

void PreventSleep()
{
    Log::Debug("Preventing computer from going to sleep");
    SetThreadExecutionState(EsContinuous | EsSystemRequired);
}

void AllowSleep()
{
    Log::Debug("Allowing computer to go to sleep");
    SetThreadExecutionState(EsContinuous);
}

namespace {

// A desktop that is starting its portal on demand can take a moment; a bus that never answers must not freeze
// the window for long.
constexpr int CallTimeoutMs = 5000;
const QString Reason = QStringLiteral("Prevent Sleep is switched on in Chimora");

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
constexpr uint PortalInhibitSuspend = 4;

struct Inhibitor {
    std::mutex mutex;
    std::uint32_t state = 0;
    // The portal's request object, closed to end its inhibition.
    QString portalRequest;
    // logind keeps its inhibitor while any copy of this descriptor is open.
    int logindFd = -1;
    unsigned tokens = 0;

    bool Held() const { return !portalRequest.isEmpty() || logindFd >= 0; }
};

// Never destroyed: the inhibitor ends with the process, whose exit closes the descriptor and the bus connection.
Inhibitor& State()
{
    static auto* inhibitor = new Inhibitor;
    return *inhibitor;
}

// Where the portal puts the request of a call made with handle_token, so that it can be closed even when its
// reply came too late.
QString ExpectedRequestPath(const QDBusConnection& bus, const QString& token)
{
    QString sender = bus.baseService();
    sender.remove(0, sender.startsWith(u':') ? 1 : 0).replace(u'.', u'_');
    return PortalPath + QStringLiteral("/request/") + sender + u'/' + token;
}

bool InhibitThroughPortal(Inhibitor& inhibitor)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Log::Debug("No session bus for the sleep inhibitor of the desktop portal");
        return false;
    }
    const QString token = QStringLiteral("chimora_sleep_%1").arg(++inhibitor.tokens);
    QDBusMessage call = QDBusMessage::createMethodCall(
        PortalService, PortalPath, QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
    const QVariantMap options{{QStringLiteral("reason"), Reason}, {QStringLiteral("handle_token"), token}};
    call << QString() << PortalInhibitSuspend << options;
    const QDBusMessage reply = bus.call(call, QDBus::Block, CallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
        inhibitor.portalRequest = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
        if (!inhibitor.portalRequest.isEmpty()) {
            Log::Debug("Sleep inhibited through the desktop portal");
            return true;
        }
    }
    if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
        inhibitor.portalRequest = ExpectedRequestPath(bus, token);
    Log::Debug("The desktop portal did not inhibit sleep: {Error}", reply.errorName().toStdString());
    return false;
}

bool InhibitThroughLogind(Inhibitor& inhibitor)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        Log::Debug("No system bus for the sleep inhibitor of logind");
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Chimora") << Reason << QStringLiteral("block");
    const QDBusMessage reply = bus.call(call, QDBus::Block, CallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
        const auto fd = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
        // Our own close-on-exec copy: the reply's copy closes with it, and no program we start inherits ours.
        if (fd.isValid())
            inhibitor.logindFd = ::fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 3);
        if (inhibitor.logindFd >= 0) {
            Log::Debug("Sleep inhibited through logind");
            return true;
        }
    }
    Log::Debug("logind did not inhibit sleep: {Error}", reply.errorName().toStdString());
    return false;
}

void Inhibit(Inhibitor& inhibitor)
{
    if (InhibitThroughPortal(inhibitor) || InhibitThroughLogind(inhibitor))
        return;
    Log::Error("Unable to prevent sleep: neither the desktop portal nor logind took the request");
}

void Release(Inhibitor& inhibitor)
{
    if (!inhibitor.portalRequest.isEmpty()) {
        const QDBusMessage close =
            QDBusMessage::createMethodCall(PortalService, inhibitor.portalRequest,
                                           QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close"));
        QDBusConnection::sessionBus().call(close, QDBus::Block, CallTimeoutMs);
        inhibitor.portalRequest.clear();
    }
    if (inhibitor.logindFd >= 0) {
        ::close(inhibitor.logindFd);
        inhibitor.logindFd = -1;
    }
    Log::Debug("Sleep inhibitor released");
}

} // namespace

std::uint32_t SetThreadExecutionState(std::uint32_t state)
{
    Inhibitor& inhibitor = State();
    std::lock_guard lock(inhibitor.mutex);
    const std::uint32_t previous = inhibitor.state;
    inhibitor.state = state;
    // A state without EsContinuous asks for nothing that lasts: there is nothing to hold.
    if (state & EsContinuous) {
        const bool wanted = (state & EsSystemRequired) != 0;
        if (wanted && !inhibitor.Held())
            Inhibit(inhibitor);
        else if (!wanted && inhibitor.Held())
            Release(inhibitor);
    }
    return previous;
}

} // namespace Chimora::SleepUtils
