// SPDX-License-Identifier: MIT
#include "DialogService.h"
#include "UiThread.h"

#include <QVariantMap>

#include <algorithm>

namespace Chimora {

// One request from the time it is asked for until its dialog has closed. A request dropped on its way to the
// UI thread (the service went first) still completes its future, with None.
struct DialogService::Pending {
    ContentDialogOptions Options;
    std::promise<Button> Result;
    bool Completed = false;
    bool HasContext = false;
    QPointer<QObject> Context;
    Done OnDone;
    DialogRequest* Request = nullptr;

    ~Pending()
    {
        if (!Completed)
            Result.set_value(None);
    }
};

DialogService::DialogService(QObject* parent) : QObject(parent) {}

DialogService::~DialogService()
{
    // Whoever waits hears that nothing more will be shown.
    EndShown();
    for (auto& pending : std::exchange(_queue, {}))
        End(*pending, None);
}

std::shared_future<DialogService::Button> DialogService::Show(ContentDialogOptions options, QObject* context, Done done)
{
    auto pending = std::make_shared<Pending>();
    pending->Options = std::move(options);
    pending->HasContext = context != nullptr;
    pending->Context = context;
    pending->OnDone = std::move(done);
    auto result = pending->Result.get_future().share();
    UiThread::Post(this, [this, pending] { Enqueue(pending); });
    return result;
}

std::shared_future<DialogService::Button> DialogService::ShowMessage(const QString& title, const QString& message,
                                                                     Done done)
{
    ContentDialogOptions options;
    options.Title = title;
    options.Text = message;
    options.PrimaryButtonText = QStringLiteral("Ok");
    options.IsMessage = true;
    return Show(std::move(options), nullptr, std::move(done));
}

DialogRequest* DialogService::show(const QVariantMap& options)
{
    auto pending = std::make_shared<Pending>();
    ContentDialogOptions& o = pending->Options;
    o.Title = options.value(QStringLiteral("title")).toString();
    o.Text = options.value(QStringLiteral("text")).toString();
    o.ContentSource = options.value(QStringLiteral("contentSource")).toUrl();
    o.ContentComponent =
        qobject_cast<QQmlComponent*>(options.value(QStringLiteral("contentComponent")).value<QObject*>());
    o.DataContext = options.value(QStringLiteral("dataContext")).value<QObject*>();
    o.PrimaryButtonText = options.value(QStringLiteral("primaryButtonText")).toString();
    o.CloseButtonText = options.value(QStringLiteral("closeButtonText")).toString();
    o.DefaultButton = options.value(QStringLiteral("defaultButton"), int(None)).toInt();
    o.FullSizeDesired = options.value(QStringLiteral("fullSizeDesired")).toBool();
    o.IsMessage = options.value(QStringLiteral("isMessage")).toBool();
    Enqueue(pending);
    return pending->Request;
}

void DialogService::Enqueue(std::shared_ptr<Pending> pending)
{
    pending->Request = new DialogRequest(pending->Options, this);
    _queue.push_back(std::move(pending));
    ScheduleNext();
}

void DialogService::ScheduleNext()
{
    // Never inside the caller's own call (which may be a closing dialog's handler): the next dialog opens
    // from the event loop.
    if (_advancing || _queue.empty())
        return;
    _advancing = true;
    QMetaObject::invokeMethod(this, &DialogService::ShowNext, Qt::QueuedConnection);
}

void DialogService::ShowNext()
{
    _advancing = false;
    if (_queue.empty())
        return;
    if (!_host) {
        for (auto& pending : std::exchange(_queue, {}))
            End(*pending, None);
        return;
    }
    if (!_current && !_stacked) {
        _current = std::move(_queue.front());
        _queue.pop_front();
        emit CurrentChanged();
    }
    // The one nesting: the first message waiting goes over an open content dialog, ahead of any dialog
    // queued before it, which could not open before the one on show has closed anyway.
    if (_current && !_current->Options.IsMessage && !_stacked) {
        const auto message =
            std::find_if(_queue.begin(), _queue.end(), [](const auto& pending) { return pending->Options.IsMessage; });
        if (message != _queue.end()) {
            _stacked = std::move(*message);
            _queue.erase(message);
            emit StackedChanged();
        }
    }
}

DialogRequest* DialogService::Current() const
{
    return _current ? _current->Request : nullptr;
}

DialogRequest* DialogService::Stacked() const
{
    return _stacked ? _stacked->Request : nullptr;
}

void DialogService::Attach(QObject* host)
{
    if (_host)
        _host->disconnect(this);
    _host = host;
    if (host)
        // A window that goes with a dialog open cannot close it any more; nothing of it is left to tell.
        connect(host, &QObject::destroyed, this, [this] {
            EndShown();
            ShowNext();
        });
}

void DialogService::Finish(DialogRequest* request, int result)
{
    std::shared_ptr<Pending> finished;
    if (_stacked && request == _stacked->Request) {
        finished = std::move(_stacked);
        emit StackedChanged();
    } else if (_current && request == _current->Request) {
        finished = std::move(_current);
        emit CurrentChanged();
    }
    if (!finished)
        return;
    End(*finished, result == Primary ? Primary : result == Close ? Close : None);
    ScheduleNext();
}

void DialogService::EndShown()
{
    // The message first: it was the last to open.
    if (auto stacked = std::move(_stacked))
        End(*stacked, None);
    if (auto current = std::move(_current))
        End(*current, None);
}

void DialogService::End(Pending& pending, Button result)
{
    pending.Completed = true;
    pending.Result.set_value(result);
    if (pending.OnDone && (!pending.HasContext || pending.Context))
        pending.OnDone(result);
    if (pending.Request) {
        emit pending.Request->Finished(result);
        pending.Request->deleteLater();
    }
}

} // namespace Chimora
