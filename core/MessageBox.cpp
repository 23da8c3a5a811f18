/*
 * Shows message dialogs through a presenter the application installs. Each call returns a future
 * that becomes ready when the dialog is closed, or at once when no presenter is set.
 */
#include "DesktopUtils.h"

#include "UiThread.h"

#include <memory>
#include <mutex>

namespace Chimora::DesktopUtils {
namespace {
std::mutex PresenterMutex;
std::shared_ptr<const MessagePresenter> Presenter;
} // namespace

void SetMessagePresenter(MessagePresenter presenter)
{
    std::lock_guard lock(PresenterMutex);
    // An empty presenter clears it. It is held as a shared_ptr so a caller can copy it under the
    // lock and call it outside.
    Presenter = presenter ? std::make_shared<const MessagePresenter>(std::move(presenter)) : nullptr;
}

std::shared_future<void> MessageBox(const std::string& title, const std::string& message)
{
    auto closed = std::make_shared<std::promise<void>>();
    std::shared_future<void> handle = closed->get_future().share();
    std::shared_ptr<const MessagePresenter> presenter;
    {
        std::lock_guard lock(PresenterMutex);
        presenter = Presenter;
    }
    if (!presenter) {
        closed->set_value();
        return handle;
    }
    // Dialogs are built on the UI thread, in the order they were asked for.
    UiThread::Post([presenter, title, message, closed] {
        (*presenter)(title, message, [closed] { closed->set_value(); });
    });
    return handle;
}

} // namespace Chimora::DesktopUtils
