// SPDX-License-Identifier: MIT
#pragma once

#include "AlertScheduler.h"
#include "AppUtils.h"
#include "FileWatch.h"
#include "SerialQueue.h"

#include <functional>
#include <memory>
#include <mutex>

namespace Chimora {

// Keeps the alert list the same as alerts.json: takes in what another program, a sync tool or a hand edit
// writes there (within about a second), and puts the list back to what the file holds when a save failed. Every
// command holds LockChanges while it changes the list and asks for the save, so the list is never matched to the
// file half-way through a command.
class AlertFileSync {
public:
    // Told, on the sync's own thread, of each read of the file that failed.
    using ReadFailed = std::function<void(const AppUtils::DatabaseRead& read)>;

    explicit AlertFileSync(AlertScheduler& scheduler);
    ~AlertFileSync();
    AlertFileSync(const AlertFileSync&) = delete;
    AlertFileSync& operator=(const AlertFileSync&) = delete;

    // Reads alerts.json into the scheduler; returns what the read found.
    AppUtils::DatabaseRead Load();
    // From now on, changes of the file by others reach the list.
    void StartWatching(ReadFailed readFailed);
    std::unique_lock<std::mutex> LockChanges() { return std::unique_lock(_changes); }
    // Soon, on the sync's own thread: the list as the file holds it, after every save asked for so far.
    void RollBack();
    // Returns once the roll-backs and reloads asked for so far are done.
    void Drain();
    // Ends the watch and the sync's thread; called on destruction too.
    void Stop();

    // Makes the list hold the alerts of fromFile in their order: a record whose saved form is unchanged keeps
    // its place in memory and its waits; the others are dropped, and new ones are armed from fresh times.
    void Apply(const AlertScheduler::AlertList& fromFile);

private:
    void Reload();

    AlertScheduler& _scheduler;
    std::mutex _changes;
    ReadFailed _readFailed;
    SerialQueue _queue;
    std::unique_ptr<FileUtils::FileWatch> _watch;
};

} // namespace Chimora
