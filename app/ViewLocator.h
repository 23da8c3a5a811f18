// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace Chimora {

// Finds views by name: the view of a view-model ("HomePageViewModel" is shown by the view "HomePageView") and
// the page of a navigation entry ("HomePage"). Views and pages are the QML documents of the program's module.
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
    // The document of the view or page called name, or an empty address when there is none.
    Q_INVOKABLE static QUrl Locate(const QString& name);
};

} // namespace Chimora
