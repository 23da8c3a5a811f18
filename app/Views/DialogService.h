// SPDX-License-Identifier: MIT
#pragma once

#include "DialogRequest.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <functional>
#include <future>
#include <memory>

namespace Chimora {

// Modal content dialogs over the main window: requests from any thread are queued on the UI thread and shown
// in order by the one dialog host that attaches itself. One dialog shows at a time, with one exception: a
// message box asked for while a content dialog is open opens over it at once (Stacked), so that what went wrong
// in the dialog is told while the user is still in it; a message over a message waits its turn. Without a host
// a request ends at once with None, as there is nothing to show it on.
class DialogService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Chimora::DialogRequest* Current READ Current NOTIFY CurrentChanged)
    Q_PROPERTY(Chimora::DialogRequest* Stacked READ Stacked NOTIFY StackedChanged)
public:
    // The values are those of the Fluent ContentDialog's buttons.
    enum Button { None = 0, Primary = 1, Close = 3 };
    Q_ENUM(Button)
    using Done = std::function<void(Button)>;

    explicit DialogService(QObject* parent = nullptr);
    ~DialogService() override;

    // Queues a dialog; callable from any thread. done runs on the UI thread once the dialog has closed, unless
    // context (when given) is gone by then. The future is ready at the same time, and also, with None, when the
    // service goes before the dialog could be shown.
    std::shared_future<Button> Show(ContentDialogOptions options, QObject* context = nullptr, Done done = {});
    // A message box: the title, the message as text and a single "Ok" button, none of them the default.
    std::shared_future<Button> ShowMessage(const QString& title, const QString& message, Done done = {});
    // The same from QML: title, text, contentSource, contentComponent, dataContext, primaryButtonText,
    // closeButtonText, defaultButton, fullSizeDesired and isMessage; the request's Finished signal gives the
    // result.
    Q_INVOKABLE Chimora::DialogRequest* show(const QVariantMap& options);

    // The dialog on show, and the message box open over it (or null).
    DialogRequest* Current() const;
    DialogRequest* Stacked() const;

    // The host calls these: attach when it is ready to show dialogs, finish when a dialog it showed has closed.
    Q_INVOKABLE void Attach(QObject* host);
    Q_INVOKABLE void Finish(Chimora::DialogRequest* request, int result);

signals:
    void CurrentChanged();
    void StackedChanged();

private:
    struct Pending;
    void Enqueue(std::shared_ptr<Pending> pending);
    void ScheduleNext();
    void ShowNext();
    void EndShown();
    void End(Pending& pending, Button result);

    QPointer<QObject> _host;
    std::deque<std::shared_ptr<Pending>> _queue;
    std::shared_ptr<Pending> _current;
    std::shared_ptr<Pending> _stacked;
    bool _advancing = false;
};

} // namespace Chimora
