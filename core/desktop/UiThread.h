// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QObject;

namespace Chimora::UiThread {

// Runs work on the UI thread, after the work already queued there, for context: an object of the UI thread
// whose members the work touches. Work for a context that is gone by then is dropped, never run. Callable
// from any thread while context is alive; does nothing once the application object is gone.
void Post(QObject* context, std::function<void()> work);

} // namespace Chimora::UiThread
