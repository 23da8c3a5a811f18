// SPDX-License-Identifier: MIT
#pragma once

#include "BaseSettings.h"

#include <functional>
#include <map>
#include <string>

namespace Chimora {

// settings.json as one object: every read goes to the file, every change writes the whole record, and each
// write (even one the disk refused) is announced to the subscribers with the record the program now holds.
// Reads, writes and announcements are serialised across every store in the process, since they all share
// the one file; so subscribers see the writes in the order they were made.
class SettingsStore {
public:
    using Handler = std::function<void(const BaseSettings&)>;

    SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    std::string Path() const;
    BaseSettings Read() const;
    void Write(const BaseSettings& settings);
    // One whole read-change-write cycle under the settings lock, so a background cycle never loses the UI's
    // change. Returns the record as written.
    BaseSettings Update(const std::function<void(BaseSettings&)>& change);

    // Handlers run on the writing thread while the settings are locked: they must be quick and may read or
    // write the settings only from that same thread. Unsubscribe waits for an announcement in progress, so a
    // handler never runs after it returns.
    int Subscribe(Handler handler);
    void Unsubscribe(int id);

private:
    void WriteLocked(const BaseSettings& settings);

    std::map<int, Handler> _handlers;
    int _lastId = 0;
};

} // namespace Chimora
