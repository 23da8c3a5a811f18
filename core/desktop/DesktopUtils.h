// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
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

// Opens an absolute http or https address in the user's browser, or a file:// address of the program's own
// installed user guide (with a fragment, if any); anything else, or a failure to hand it to the desktop, is
// logged and reported in a message box.
void OpenWebSite(const std::string& address);
// The same with the guide at ownGuide.
void OpenWebSite(const std::string& address, const std::filesystem::path& ownGuide);

// Where the user guide is installed with the running program, or the copy beside a program run from its build
// folder.
std::filesystem::path InstalledGuideFile();

} // namespace Chimora::DesktopUtils
