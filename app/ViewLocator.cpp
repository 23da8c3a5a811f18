#include "ViewLocator.h"

#include "ViewModelBase.h"

#include <QFile>

namespace Chimora {

bool ViewLocator::Match(QObject* data)
{
    return qobject_cast<ViewModelBase*>(data) != nullptr;
}

QString ViewLocator::ViewName(QObject* data)
{
    if (!data)
        return {};
    return QString::fromLatin1(data->metaObject()->className()).replace(QStringLiteral("ViewModel"), QStringLiteral("View"));
}

QUrl ViewLocator::Build(QObject* data)
{
    // Views live in the QML module as Views/<Name>.qml; the C++ namespace is not part of a QML name.
    QString name = ViewName(data);
    name = name.mid(name.lastIndexOf(QStringLiteral("::")) + (name.contains(QStringLiteral("::")) ? 2 : 0));
    const QString path = QStringLiteral(":/Chimora/Views/%1.qml").arg(name);
    return QFile::exists(path) ? QUrl(QStringLiteral("qrc") + path) : QUrl();
}

} // namespace Chimora
