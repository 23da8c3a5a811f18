// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <future>
#include <string>

namespace Chimora::DesktopUtils {

// Shows a modal message with one "Ok" button over the active window; callable from any thread, never blocks.
// The returned future is ready once the dialog has closed (at once when there is no window to show it on).
std::shared_future<void> MessageBox(const std::string& title, const std::string& message);

// The window layer installs how a message is shown; it calls done() when the dialog has closed.
using MessagePresenter =
    std::function<void(const std::string& title, const std::string& message, std::function<void()> done)>;
void SetMessagePresenter(MessagePresenter presenter);

// Opens an absolute http or https address in the user's browser; anything else, or a failure to hand it to
// the desktop, is logged and reported in a message box.
void OpenWebSite(const std::string& address);

} // namespace Chimora::DesktopUtils
