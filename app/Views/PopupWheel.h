// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace Chimora {

// Hands the mouse wheel to a scrolling list in a popup that opens from a modal dialog. Qt's overlay keeps wheel
// events from everything but the topmost modal popup, so a drop-down list opened in a dialog would not scroll:
// while target is set, a wheel turned over it goes to it first, ahead of the overlay's filter.
class PopupWheel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // An Item; typed as an object so that the module's type information needs nothing of Qt Quick's.
    Q_PROPERTY(QObject* target READ Target WRITE SetTarget NOTIFY TargetChanged)
public:
    using QObject::QObject;
    ~PopupWheel() override;

    QObject* Target() const { return _target; }
    void SetTarget(QObject* target);

signals:
    void TargetChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QQuickWindow* window);

    QPointer<QQuickItem> _target;
    QPointer<QQuickWindow> _window;
};

} // namespace Chimora
