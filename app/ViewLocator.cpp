// SPDX-License-Identifier: MIT
#include "ViewLocator.h"

#include "ViewModelBase.h"

#include <QFile>
#include <QRegularExpression>

namespace Chimora {

bool ViewLocator::Match(QObject* data)
{
    return qobject_cast<ViewModelBase*>(data) != nullptr;
}

QString ViewLocator::ViewName(QObject* data)
{
    if (!data)
        return {};
    return QString::fromLatin1(data->metaObject()->className())
        .replace(QStringLiteral("ViewModel"), QStringLiteral("View"));
}

QUrl ViewLocator::Build(QObject* data)
{
    // The C++ namespace is not part of a QML name.
    QString name = ViewName(data);
    return Locate(name.mid(name.lastIndexOf(QStringLiteral("::")) + (name.contains(QStringLiteral("::")) ? 2 : 0)));
}

QUrl ViewLocator::Locate(const QString& name)
{
    // A name is a plain QML type name; anything else could reach outside the module's folders.
    static const QRegularExpression typeName(QStringLiteral("^[A-Z][A-Za-z0-9]*$"));
    if (!typeName.match(name).hasMatch())
        return {};
    for (const auto* folder : {"Views", "Pages"}) {
        const QString path = QStringLiteral(":/Chimora/%1/%2.qml").arg(QLatin1String(folder), name);
        if (QFile::exists(path))
            return QUrl(QStringLiteral("qrc") + path);
    }
    return {};
}

} // namespace Chimora
