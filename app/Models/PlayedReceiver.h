// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace Chimora {

class AlertItem;

// Hears every record of a list sound, one receiver for the whole list: a list of thousands then holds no
// subscription per record. Called on the thread that sounded it, right after the sound, before its own events.
struct PlayedReceiver {
    virtual void OnPlayed(AlertItem& sender, const std::string& id, bool reminder) = 0;

protected:
    ~PlayedReceiver() = default;
};

} // namespace Chimora
