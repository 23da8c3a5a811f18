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

// Modal content dialogs over the main window, one at a time: requests from any thread are queued on the UI
// thread and shown in order by the one dialog host that attaches itself. Without a host a request ends at
// once with None, as there is nothing to show it on.
class DialogService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Chimora::DialogRequest* Current READ Current NOTIFY CurrentChanged)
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
    // The same from QML: title, text, contentSource, contentComponent, dataContext, primaryButtonText,
    // closeButtonText, defaultButton and fullSizeDesired; the request's Finished signal gives the result.
    Q_INVOKABLE Chimora::DialogRequest* show(const QVariantMap& options);

    DialogRequest* Current() const;

    // The host calls these: attach when it is ready to show dialogs, finish when the one shown has closed.
    Q_INVOKABLE void Attach(QObject* host);
    Q_INVOKABLE void Finish(int result);

signals:
    void CurrentChanged();

private:
    struct Pending;
    void Enqueue(std::shared_ptr<Pending> pending);
    void ShowNext();
    void End(Pending& pending, Button result);

    QPointer<QObject> _host;
    std::deque<std::shared_ptr<Pending>> _queue;
    std::shared_ptr<Pending> _current;
    bool _advancing = false;
};

} // namespace Chimora
