// SPDX-License-Identifier: MIT
#include "PopupWheel.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QWheelEvent>

namespace Chimora {

// The QPointer is null once the watched window has gone, so this removes the filter only from a
// window that still exists, and none stays on a window that outlives this object.
PopupWheel::~PopupWheel()
{
    Watch(nullptr);
}

void PopupWheel::SetTarget(QObject* object)
{
    auto* target = qobject_cast<QQuickItem*>(object);
    // An object that is not a QQuickItem casts to null and so clears the target.
    if (_target == target)
        return;
    // Drops every connection from the old item to this object, among them its windowChanged one,
    // so that item moving to another window no longer moves the filter.
    if (_target)
        _target->disconnect(this);
    _target = target;
    Watch(target ? target->window() : nullptr);
    // The filter follows the item to another window; when the item loses its window, Watch gets
    // null and nothing is watched.
    if (target)
        connect(target, &QQuickItem::windowChanged, this, &PopupWheel::Watch);
    emit TargetChanged();
}

void PopupWheel::Watch(QQuickWindow* window)
{
    // Taken off the previous window first, so at most one window carries this filter.
    if (_window)
        _window->removeEventFilter(this);
    _window = window;
    // Installed after the overlay's filter, so it runs before it.
    if (window)
        window->installEventFilter(this);
}

bool PopupWheel::eventFilter(QObject* watched, QEvent* event)
{
    // Only wheel events on the watched window itself, while the target is shown, are looked at;
    // all others pass on untouched.
    if (event->type() != QEvent::Wheel || watched != _window || !_target || !_target->isVisible())
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    // The wheel position is in scene coordinates; the local point serves both the hit test and the
    // forwarded event.
    const QPointF local = _target->mapFromScene(wheel->position());
    if (!_target->contains(local))
        return false;
    QWheelEvent forwarded(local, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                          wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
                          wheel->pointingDevice());
    forwarded.setAccepted(false);
    QCoreApplication::sendEvent(_target, &forwarded);
    // True eats the event before the overlay's filter sees it; a wheel the target left unaccepted
    // goes on as if this filter were not there.
    return forwarded.isAccepted();
}

} // namespace Chimora
