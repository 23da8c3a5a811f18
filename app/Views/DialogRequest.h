// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace Chimora {

// What one content dialog shows. The content is the text, or else the QML document, or else the component;
// a data context, when given, is handed to the content as its dataContext property.
struct ContentDialogOptions {
    QString Title;
    QString Text;
    QUrl ContentSource;
    QPointer<QQmlComponent> ContentComponent;
    QPointer<QObject> DataContext;
    QString PrimaryButtonText;
    QString CloseButtonText;
    int DefaultButton = 0; // a DialogService::Button
    bool FullSizeDesired = false;
    // A message box: it opens at once over a content dialog that is open, modal to it, rather than after it.
    bool IsMessage = false;
};

// The dialog on show, as the dialog host in the window sees it.
class DialogRequest : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the dialog service")
    Q_PROPERTY(QString title READ Title CONSTANT)
    Q_PROPERTY(QString text READ Text CONSTANT)
    Q_PROPERTY(QUrl contentSource READ ContentSource CONSTANT)
    Q_PROPERTY(QQmlComponent* contentComponent READ ContentComponent CONSTANT)
    Q_PROPERTY(QObject* dataContext READ DataContext CONSTANT)
    Q_PROPERTY(QString primaryButtonText READ PrimaryButtonText CONSTANT)
    Q_PROPERTY(QString closeButtonText READ CloseButtonText CONSTANT)
    Q_PROPERTY(int defaultButton READ DefaultButton CONSTANT)
    Q_PROPERTY(bool fullSizeDesired READ FullSizeDesired CONSTANT)
    Q_PROPERTY(bool isMessage READ IsMessage CONSTANT)
public:
    DialogRequest(ContentDialogOptions options, QObject* parent) : QObject(parent), _options(std::move(options)) {}

    QString Title() const { return _options.Title; }
    QString Text() const { return _options.Text; }
    QUrl ContentSource() const { return _options.ContentSource; }
    QQmlComponent* ContentComponent() const { return _options.ContentComponent; }
    QObject* DataContext() const { return _options.DataContext; }
    QString PrimaryButtonText() const { return _options.PrimaryButtonText; }
    QString CloseButtonText() const { return _options.CloseButtonText; }
    int DefaultButton() const { return _options.DefaultButton; }
    bool FullSizeDesired() const { return _options.FullSizeDesired; }
    bool IsMessage() const { return _options.IsMessage; }

signals:
    // Raised once, when the dialog has closed, with the button that closed it (a DialogService::Button).
    void Finished(int result);

private:
    ContentDialogOptions _options;
};

} // namespace Chimora
