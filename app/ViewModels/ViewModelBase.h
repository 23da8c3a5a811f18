// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <utility>

namespace Chimora {

// The base of every view-model: views bind to its properties, and the view locator recognises it.
class ViewModelBase : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("view-models are made by the program")
public:
    using QObject::QObject;

signals:
    // Raised before an observable property takes a new value.
    void PropertyChanging(const QString& name);

protected:
    // Sets an observable property: nothing happens for an equal value; otherwise the changing notification,
    // the store, the property's hook (when given) and the changed notification, in that order.
    template <class Self, class T, class Hook = std::nullptr_t>
    bool SetProperty(T& field, T value, const char* name, void (Self::*changed)(), Hook hook = nullptr)
    {
        if (field == value)
            return false;
        emit PropertyChanging(QString::fromLatin1(name));
        field = std::move(value);
        if constexpr (!std::is_same_v<Hook, std::nullptr_t>)
            hook();
        (static_cast<Self*>(this)->*changed)();
        return true;
    }
};

} // namespace Chimora
