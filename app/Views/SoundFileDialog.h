// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QFileDialog;

namespace Chimora {

// The file dialog of "Add Sound...": the desktop's own where it has one, Qt's otherwise, modal to the window
// of the item that opens it. It tells the chosen file and goes with its QML owner.
class SoundFileDialog : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;
    ~SoundFileDialog() override;

    // Shows the dialog over the window of over; nothing when a dialog is already open or the program runs
    // without widgets.
    Q_INVOKABLE void open(QQuickItem* over);

signals:
    void picked(const QString& path);

private:
    QPointer<QFileDialog> _dialog;
};

} // namespace Chimora
