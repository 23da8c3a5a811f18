// SPDX-License-Identifier: MIT
#include "SoundFileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QWindow>

namespace Chimora {

SoundFileDialog::~SoundFileDialog()
{
    // After a close the dialog deletes itself (WA_DeleteOnClose) and the QPointer turns null, so
    // this deletes only a dialog still open.
    delete _dialog;
}

void SoundFileDialog::open(QQuickItem* over)
{
    // QFileDialog is a widget and needs a QApplication. A non-null _dialog means the previous one
    // is still open.
    if (_dialog || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QString start = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // Home is used where the platform has no music folder or it does not exist.
    if (start.isEmpty() || !QDir(start).exists())
        start = QDir::homePath();
    _dialog = new QFileDialog(nullptr, QStringLiteral("Add Sound"), start,
                              QStringLiteral("Sound files (*.wav *.oga *.ogg *.opus *.mp3 *.flac *.mid *.midi);;"
                                             "All files (*)"));
    _dialog->setFileMode(QFileDialog::ExistingFile);
    _dialog->setAcceptMode(QFileDialog::AcceptOpen);
    _dialog->setAttribute(Qt::WA_DeleteOnClose);
    _dialog->setWindowModality(Qt::ApplicationModal);
    if (over && over->window()) {
        // winId() makes the native window, so that windowHandle() is non-null and the Quick window
        // can become the dialog's transient parent; the dialog has no widget parent to attach to.
        _dialog->winId();
        if (QWindow* handle = _dialog->windowHandle())
            handle->setTransientParent(over->window());
    }
    connect(_dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        // An empty path is never reported.
        if (!path.isEmpty())
            emit picked(path);
    });
    // Returns at once; the choice arrives through fileSelected.
    _dialog->open();
}

} // namespace Chimora
