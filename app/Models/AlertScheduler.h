// SPDX-License-Identifier: MIT
#pragma once

#include "AlertItem.h"
#include "AlertListListener.h"
#include "SerialQueue.h"
#include "TimeZoneWatch.h"
#include "TimerService.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Chimora {

// The live list of alerts for the whole run: loads alerts.json, arms every alert, keeps each card current through
// a minute tick on the wall clock, and saves the list after each change. Standard C++ only; a UI adapter listens.
// Every operation may be called from any thread.
class AlertScheduler {
public:
    using AlertList = std::vector<std::shared_ptr<AlertItem>>;

    explicit AlertScheduler(TimerService& timers = TimerService::Default());
    ~AlertScheduler();
    AlertScheduler(const AlertScheduler&) = delete;
    AlertScheduler& operator=(const AlertScheduler&) = delete;

    // Set once, before Load; may be null.
    void SetListener(AlertListListener* listener);

    // Appends the alerts of alerts.json with their times computed; arms nothing yet.
    void Load();
    // The same with alerts already read.
    void Load(const AlertList& alerts);
    // Arms the alert and the reminder timer of each alert, in list order.
    void SetupAlertTasks();
    // Starts the minute tick: the first at the start of the next minute, then one at the start of every minute.
    void InitLiveUpdatingTimer();
    // The minute tick: redraws each alert whose start or end minute is now, arming it at its start.
    void CheckIfStartOrEndTime();
    // A local time zone change turns every wait into another instant: recompute and re-arm every alert.
    void CheckTimeZone();
    // The clock was set: every wait and the tick were armed from a reading now wrong; recompute and re-arm.
    void OnClockStepped();

    void OnAlertPlayed(AlertItem& sender, const std::string& id);
    void OnReminderPlayed(AlertItem& sender, const std::string& id);
    // Redraws that alert's card from the refresh worker, one refresh at a time; returns at once.
    void RefreshAlert(const std::string& id);

    // Arms both timers; when the lists hold no later time, the windows ahead are computed first.
    void Arm(AlertItem& alert);
    // The same, with the clock as the caller read it.
    void Arm(AlertItem& alert, LocalDateTime now);

    // The commands' changes. Inserting or replacing has the list hear the record's sounds and points its timers
    // at the scheduler's service; removing or replacing it stops the list hearing the old record.
    void Insert(int row, std::shared_ptr<AlertItem> alert);
    // False when old is no longer in the list.
    bool Replace(const AlertItem& old, std::shared_ptr<AlertItem> alert);
    // Replaces the record by itself, so everything shown for it is read again. False when it is gone.
    bool Redraw(const AlertItem& alert);
    // -1 when it is not in the list.
    int Remove(const AlertItem& alert);

    // Saves a snapshot of the list taken now; saves run one at a time in this order, the newest one winning.
    void WriteAlertChanges();
    // Returns once every save asked for so far is on disk.
    void Flush();

    std::shared_ptr<AlertItem> Find(const std::string& id) const;
    int IndexOf(const AlertItem& alert) const;
    AlertList Snapshot() const;
    size_t Count() const;
    std::optional<LocalDateTime> NextTick() const;

    // Ends the tick and the workers; waits for running ticks and handlers, and for pending saves.
    void Stop();

private:
    struct Lifetime;
    struct Receiver;
    enum class Change { Inserted, Removed, Replaced, Count };

    void Attach(AlertItem& alert);
    void Detach(AlertItem& alert);
    void OnPlayed(AlertItem& sender, const std::string& id, bool reminder);
    // Must hold _mutex; returns the change's turn in the order of notifications.
    uint64_t NextTurn();
    void Notify(uint64_t turn, Change change, int row, const std::shared_ptr<AlertItem>& alert,
                std::optional<size_t> count);
    void NotifyCount();
    int IndexOfLocked(const AlertItem& alert) const;
    void ScheduleTick();
    void ScheduleTickLocked(); // holds _tickMutex; replaces a pending tick
    void Tick();
    void RearmAll();

    TimerService& _timers;
    std::shared_ptr<Lifetime> _life;
    std::atomic<AlertListListener*> _listener{nullptr};

    // Every record of the list reports its sounds here.
    std::shared_ptr<Receiver> _receiver;

    mutable std::mutex _mutex; // the list and the turn counter
    AlertList _alerts;
    uint64_t _lastTurn = 0;

    std::mutex _notifyMutex;
    std::condition_variable _notifyTurn;
    uint64_t _notified = 0;

    mutable std::mutex _tickMutex;
    std::optional<TimerService::Handle> _tickHandle;
    std::optional<LocalDateTime> _nextTick;
    bool _stopped = false;

    TimeZoneWatch _zone;
    int _clockSubscription = 0;
    int _clockStepSubscription = 0;

    std::mutex _saveMutex;
    uint64_t _saveRequests = 0; // under _mutex
    uint64_t _latestSave = 0;
    uint64_t _writtenSave = 0;
    AlertList _latestSnapshot;
    SerialQueue _refreshQueue;
    SerialQueue _saveQueue;
};

} // namespace Chimora
