// SPDX-License-Identifier: MIT
#include "DesktopNotice.h"

#include "Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace Chimora::DesktopNotice {
namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");

bool ServiceExists(QDBusConnection& bus)
{
    QDBusConnectionInterface* names = bus.interface();
    if (!names)
        return false;
    // Asked on the window's thread as it closes: a bus that does not answer must not hold the window for long.
    names->setTimeout(500);
    // A service the bus starts on the first call counts as well.
    return names->isServiceRegistered(Service).value() || names->activatableServiceNames().value().contains(Service);
}

} // namespace

bool Available()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && ServiceExists(bus);
}

bool Show(const QString& summary, const QString& body)
{
    if (!Available())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage call = QDBusMessage::createMethodCall(Service, QStringLiteral("/org/freedesktop/Notifications"),
                                                       Service, QStringLiteral("Notify"));
    // Application name, no notification to replace, icon, summary, body, no actions, no hints, the server's
    // own time-out.
    call << QStringLiteral("Chimora") << quint32(0) << QStringLiteral("com.brenwick.chimora") << summary << body
         << QStringList() << QVariantMap() << qint32(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<quint32> reply = *finished;
        if (reply.isError())
            Log::Warning("The desktop did not show a notification: {Error}", reply.error().message().toStdString());
        finished->deleteLater();
    });
    return true;
}

} // namespace Chimora::DesktopNotice
