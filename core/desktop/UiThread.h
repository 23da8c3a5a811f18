#pragma once

#include <functional>

namespace Chimora::UiThread {

// Runs work on the UI thread, after the work already queued there. Callable from any thread; does nothing
// once the application object is gone.
void Post(std::function<void()> work);

} // namespace Chimora::UiThread
