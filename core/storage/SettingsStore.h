// SPDX-License-Identifier: MIT
#pragma once

#include "BaseSettings.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Chimora {

// settings.json as one object: every read goes to the file, every change writes the whole record, and each
// write (even one the disk refused) is announced to the subscribers with the record the program now holds; so
// is a change someone else made to the file, once Reload finds it. Reads, writes and announcements are
// serialised across every store in the process, since they all share the one file; so subscribers see the
// records in the order they were written.
class SettingsStore {
public:
    using Handler = std::function<void(const BaseSettings&)>;

    // A subscriber's place in the list: it leaves when this goes (or at Reset), and once that has returned its
    // handler is never called again and no other thread is inside it, so what the handler reaches may go next.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription() { Reset(); }
        void Reset();

    private:
        friend class SettingsStore;
        Subscription(SettingsStore* store, int id) : _store(store), _id(id) {}
        SettingsStore* _store = nullptr;
        int _id = 0;
    };

    SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    std::string Path() const;
    BaseSettings Read() const;
    void Write(const BaseSettings& settings);
    // One whole read-change-write cycle under the settings lock, so a background cycle never loses the UI's
    // change. Returns the record as written.
    BaseSettings Update(const std::function<void(BaseSettings&)>& change);
    // Reads the file again and announces it when it differs from the record last written or announced: another
    // program (or the user, by hand) changed it.
    void Reload();

    // The copy kept of the last settings file that could not be read, if any (see FileUtils::SetAside).
    std::optional<std::string> UnreadableCopy() const;

    // Handlers run on the writing (or reloading) thread while the settings are locked: they must be quick and
    // may read or write the settings only from that same thread.
    [[nodiscard]] Subscription Subscribe(Handler handler);

private:
    // The file as it reads, or the defaults; a file that cannot be read is kept aside first, and damaged says so.
    BaseSettings ReadLocked(bool* damaged = nullptr) const;
    void WriteLocked(const BaseSettings& settings);
    void Announce(const BaseSettings& settings);
    void Unsubscribe(int id);

    std::map<int, Handler> _handlers;
    int _lastId = 0;
    // What reading has learnt (guarded by the settings lock): the record the subscribers hold (the first one
    // read, then each one written or announced), and the copy kept of an unreadable file.
    mutable std::optional<BaseSettings> _known;
    mutable std::optional<std::string> _unreadableCopy;
};

} // namespace Chimora
