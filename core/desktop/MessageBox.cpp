#include "DesktopUtils.h"

#include "HandlerSlot.h"
#include "UiThread.h"

#include <QCoreApplication>

namespace Chimora::DesktopUtils {
namespace {
HandlerSlot<MessagePresenter> Presenter;
} // namespace

void SetMessagePresenter(MessagePresenter presenter)
{
    Presenter.Set(std::move(presenter));
}

std::shared_future<void> MessageBox(const std::string& title, const std::string& message)
{
    auto closed = std::make_shared<std::promise<void>>();
    std::shared_future<void> handle = closed->get_future().share();
    auto* application = QCoreApplication::instance();
    if (!Presenter.Get() || !application) {
        closed->set_value();
        return handle;
    }
    // Dialogs are built on the UI thread, in the order they were asked for. The presenter is looked up only
    // there: the window that installed it may have gone, and taken it out, since the message was asked for.
    UiThread::Post(application, [title, message, closed] {
        const auto presenter = Presenter.Get();
        if (!presenter) {
            closed->set_value();
            return;
        }
        (*presenter)(title, message, [closed] { closed->set_value(); });
    });
    return handle;
}

} // namespace Chimora::DesktopUtils
