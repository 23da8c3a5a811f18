#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace Chimora {

// Finds the view of a view-model by name: "HomePageViewModel" is shown by the view "HomePageView".
class ViewLocator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE static bool Match(QObject* data);
    // The view's type name for data.
    Q_INVOKABLE static QString ViewName(QObject* data);
    // The view's QML document, or an empty address when the program has no view of that name.
    Q_INVOKABLE static QUrl Build(QObject* data);
};

} // namespace Chimora
