// SPDX-License-Identifier: MIT
#include "DesktopUtils.h"

#include "HandlerSlot.h"
#include "UiThread.h"

#include <QCoreApplication>

#include <atomic>

namespace Chimora::DesktopUtils {
namespace {
HandlerSlot<MessagePresenter> Presenter;

// The handle of one message: completed when its dialog has closed, or when the request is dropped unshown (the
// application went first), so no one waiting on it is left with a broken promise.
class Closed {
public:
    std::shared_future<void> Handle() { return _promise.get_future().share(); }
    void Complete()
    {
        if (!_completed.exchange(true))
            _promise.set_value();
    }
    ~Closed() { Complete(); }

private:
    std::promise<void> _promise;
    std::atomic<bool> _completed{false};
};
} // namespace

void SetMessagePresenter(MessagePresenter presenter)
{
    Presenter.Set(std::move(presenter));
}

std::shared_future<void> MessageBox(const std::string& title, const std::string& message)
{
    auto closed = std::make_shared<Closed>();
    std::shared_future<void> handle = closed->Handle();
    auto* application = QCoreApplication::instance();
    if (!Presenter.Get() || !application) {
        closed->Complete();
        return handle;
    }
    // Dialogs are built on the UI thread, in the order they were asked for. The presenter is looked up only
    // there: the window that installed it may have gone, and taken it out, since the message was asked for.
    // Work dropped with the application completes the handle as the last reference to it goes.
    UiThread::Post(application, [title, message, closed] {
        const auto presenter = Presenter.Get();
        if (!presenter) {
            closed->Complete();
            return;
        }
        (*presenter)(title, message, [closed] { closed->Complete(); });
    });
    return handle;
}

} // namespace Chimora::DesktopUtils
