// SPDX-License-Identifier: MIT
#include "AlertScheduler.h"

#include "AppUtils.h"
#include "Clock.h"
#include "DateTimeUtils.h"
#include "Log.h"
#include "TransitionDays.h"
#include "WindowAhead.h"

#include <algorithm>

using namespace std::chrono;

namespace Chimora {

// Work that runs on other threads (ticks, sounded events, refreshes, clock changes) holds this rather than the
// scheduler, so work that comes after Stop finds it closed and never touches a scheduler that is gone.
struct AlertScheduler::Lifetime {
    std::mutex mutex;
    std::condition_variable idle;
    int active = 0;
    bool stopped = false;

    bool Enter()
    {
        std::lock_guard lock(mutex);
        if (stopped)
            return false;
        ++active;
        return true;
    }
    void Exit()
    {
        {
            std::lock_guard lock(mutex);
            --active;
        }
        idle.notify_all();
    }
    void StopAndWait()
    {
        std::unique_lock lock(mutex);
        stopped = true;
        idle.wait(lock, [this] { return active == 0; });
    }
};

namespace {

// Runs work inside the scheduler's lifetime, or not at all once it has stopped.
template <class Life, class Work> void Guarded(const std::shared_ptr<Life>& life, Work&& work)
{
    if (!life->Enter())
        return;
    struct Leave {
        Life& life;
        ~Leave() { life.Exit(); }
    } leave{*life};
    work();
}

} // namespace

// Held by the records as well as the scheduler, so a record that outlives the scheduler finds it closed.
struct AlertScheduler::Receiver final : PlayedReceiver {
    Receiver(std::shared_ptr<Lifetime> life, AlertScheduler& scheduler) : life(std::move(life)), scheduler(scheduler) {}
    void OnPlayed(AlertItem& sender, const std::string& id, bool reminder) override
    {
        Guarded(life, [&] { scheduler.OnPlayed(sender, id, reminder); });
    }
    const std::shared_ptr<Lifetime> life;
    AlertScheduler& scheduler;
};

AlertScheduler::AlertScheduler(TimerService& timers)
    : _timers(timers), _life(std::make_shared<Lifetime>()), _receiver(std::make_shared<Receiver>(_life, *this))
{
    _clockSubscription = Clock::SubscribeChanged([life = _life, this] { Guarded(life, [this] { CheckTimeZone(); }); });
    _clockStepSubscription =
        _timers.SubscribeClockStepped([life = _life, this] { Guarded(life, [this] { OnClockStepped(); }); });
}

AlertScheduler::~AlertScheduler()
{
    Stop();
}

void AlertScheduler::SetListener(AlertListListener* listener)
{
    _listener = listener;
}

void AlertScheduler::Load()
{
    Load(AppUtils::ReadDb());
}

void AlertScheduler::Load(const AlertList& alerts)
{
    Log::Debug("Loaded alerts from database: {Count}", alerts.size());
    {
        // Room for the whole list at once, rather than growing it alert by alert.
        std::lock_guard lock(_mutex);
        _alerts.reserve(_alerts.size() + alerts.size());
    }
    const TransitionDays::Batch batch;
    // One reading of the clock for the whole list, as for arming it.
    const auto now = Clock::Now();
    for (const auto& alert : alerts) {
        Attach(*alert);
        DateTimeUtils::GenerateAlertTimes(*alert, now);
        DateTimeUtils::GenerateReminderTimes(*alert, now);
        int row;
        uint64_t turn;
        {
            std::lock_guard lock(_mutex);
            row = static_cast<int>(_alerts.size());
            _alerts.push_back(alert);
            turn = NextTurn();
        }
        Notify(turn, Change::Inserted, row, alert, std::nullopt);
    }
    NotifyCount();
}

void AlertScheduler::SetupAlertTasks()
{
    Log::Debug("Setting up alert tasks!");
    const TransitionDays::Batch batch;
    // One reading of the clock for the whole list: a time that passes while the list is armed is then armed
    // already due and sounds at once, rather than being passed over by a later reading.
    const auto now = Clock::Now();
    for (const auto& alert : Snapshot())
        Arm(*alert, now);
}

void AlertScheduler::Arm(AlertItem& alert)
{
    Arm(alert, Clock::Now());
}

void AlertScheduler::Arm(AlertItem& alert, LocalDateTime now)
{
    // One reading of the clock for the window ahead and both waits.
    WindowAhead::ExtendIfSpent(alert, now);
    alert.SetupNextAlertTask(now);
    alert.SetupReminderAlertTask(now);
}

void AlertScheduler::InitLiveUpdatingTimer()
{
    std::lock_guard lock(_tickMutex);
    if (!_tickHandle)
        ScheduleTickLocked();
}

void AlertScheduler::ScheduleTick()
{
    std::lock_guard lock(_tickMutex);
    ScheduleTickLocked();
}

void AlertScheduler::ScheduleTickLocked()
{
    if (_stopped)
        return;
    // An absolute deadline at the next whole minute: after a suspend or a clock change the tick still comes in
    // the first moments of its minute, and one wait a minute is all the list costs while idle. One tick is
    // pending at a time: a re-arm racing the tick's own must not start a second chain.
    if (_tickHandle)
        _timers.Cancel(*_tickHandle);
    const LocalDateTime next = floor<minutes>(Clock::Now()) + minutes(1);
    _nextTick = next;
    _tickHandle = _timers.Schedule(next, [life = _life, this] { Guarded(life, [this] { Tick(); }); });
}

std::optional<LocalDateTime> AlertScheduler::NextTick() const
{
    std::lock_guard lock(_tickMutex);
    return _nextTick;
}

void AlertScheduler::Tick()
{
    try {
        CheckTimeZone();
        CheckIfStartOrEndTime();
    } catch (const std::exception& e) {
        Log::Error(e, "Error checking alert start and end times");
    }
    ScheduleTick();
}

void AlertScheduler::CheckIfStartOrEndTime()
{
    // One reading of the clock for the whole tick, so a tick that straddles a minute selects consistently.
    const auto now = Clock::Now();
    const auto timeOfDay = now - floor<days>(now);
    const auto hour = duration_cast<hours>(timeOfDay).count();
    const auto minute = duration_cast<minutes>(timeOfDay).count() % 60;
    const auto isNow = [&](Ticks t) {
        const auto parts = DateTimeUtils::Split(DateTimeUtils::AsTimeOfDay(t));
        return parts.hours == hour && parts.minutes == minute;
    };

    struct Selected {
        std::shared_ptr<AlertItem> alert;
        bool starts;
    };
    std::vector<Selected> selected;
    {
        std::lock_guard lock(_mutex);
        for (const auto& alert : _alerts) {
            const bool starts = isNow(alert->StartTime());
            if (starts || isNow(alert->EndTime()))
                selected.push_back({alert, starts});
        }
    }
    if (selected.empty())
        return;
    for (const auto& [alert, starts] : selected) {
        if (IndexOf(*alert) < 0)
            continue;
        // Armed already in the normal run (the window ahead was armed when the last one ended); this only
        // arms what is idle, so it never adds a second wait.
        if (starts)
            Arm(*alert);
        Redraw(*alert);
    }
    NotifyCount();
}

void AlertScheduler::CheckTimeZone()
{
    if (!_zone.Changed())
        return;
    Log::Information("Local time zone changed; re-arming every alert");
    RearmAll();
}

void AlertScheduler::OnClockStepped()
{
    Log::Information("The clock was set; re-arming every alert");
    _zone.Changed(); // a zone change seen together with it needs no second pass
    RearmAll();
}

void AlertScheduler::RearmAll()
{
    {
        std::lock_guard lock(_tickMutex);
        if (_tickHandle)
            ScheduleTickLocked();
    }
    const TransitionDays::Batch batch;
    // One reading of the clock for the whole list, as for arming it at the start.
    const auto now = Clock::Now();
    for (const auto& alert : Snapshot()) {
        // The new lists come first: a wait whose time has come sounds and arms its next time itself, and it
        // must find the new lists whenever it gets there. One armed from the old lists before they changed is
        // not yet due and is cancelled here.
        DateTimeUtils::GenerateAlertTimes(*alert, now);
        DateTimeUtils::GenerateReminderTimes(*alert, now);
        alert->CancelWaitsNotDue();
        Arm(*alert, now);
        Redraw(*alert);
    }
    NotifyCount();
}

void AlertScheduler::OnAlertPlayed(AlertItem& sender, const std::string& id)
{
    OnPlayed(sender, id, false);
}

void AlertScheduler::OnReminderPlayed(AlertItem& sender, const std::string& id)
{
    OnPlayed(sender, id, true);
}

void AlertScheduler::OnPlayed(AlertItem& sender, const std::string& id, bool reminder)
{
    const auto alert = Find(id);
    if (!alert)
        return;
    Log::Debug(reminder ? "Refreshed reminder: {Title}" : "Refreshed alert: {Title}", alert->Title());
    // The sounded timer re-arms itself right after this handler; when its lists are spent, the window ahead
    // goes into them first, and the other timer is armed from it too.
    if (alert.get() == &sender && WindowAhead::ExtendIfSpent(sender, Clock::Now())) {
        sender.SetupNextAlertTask();
        sender.SetupReminderAlertTask();
    }
    RefreshAlert(id);
}

void AlertScheduler::RefreshAlert(const std::string& id)
{
    const auto alert = Find(id);
    if (!alert)
        return;
    // One queue runs the refreshes one at a time; a record deleted meanwhile is no longer found and is left.
    _refreshQueue.Post([life = _life, this, alert] {
        Guarded(life, [&] {
            try {
                Redraw(*alert);
            } catch (const std::exception& e) {
                Log::Error(e, "Error refreshing alert: {Title}", alert->Title());
            }
        });
    });
}

void AlertScheduler::Insert(int row, std::shared_ptr<AlertItem> alert)
{
    Attach(*alert);
    uint64_t turn;
    size_t count;
    {
        std::lock_guard lock(_mutex);
        row = std::clamp(row, 0, static_cast<int>(_alerts.size()));
        _alerts.insert(_alerts.begin() + row, alert);
        turn = NextTurn();
        count = _alerts.size();
    }
    Notify(turn, Change::Inserted, row, alert, count);
}

bool AlertScheduler::Replace(const AlertItem& old, std::shared_ptr<AlertItem> alert)
{
    const bool same = &old == alert.get();
    if (!same)
        Attach(*alert);
    std::shared_ptr<AlertItem> previous;
    int row;
    uint64_t turn;
    size_t count;
    {
        std::lock_guard lock(_mutex);
        row = IndexOfLocked(old);
        if (row >= 0) {
            previous = _alerts[row];
            _alerts[row] = alert;
            turn = NextTurn();
            count = _alerts.size();
        }
    }
    if (row < 0) {
        if (!same)
            Detach(*alert);
        return false;
    }
    Notify(turn, Change::Replaced, row, alert, count);
    if (!same)
        Detach(*previous);
    return true;
}

bool AlertScheduler::Redraw(const AlertItem& alert)
{
    std::shared_ptr<AlertItem> self;
    {
        std::lock_guard lock(_mutex);
        const int row = IndexOfLocked(alert);
        if (row < 0)
            return false;
        self = _alerts[row];
    }
    return Replace(alert, self);
}

int AlertScheduler::Remove(const AlertItem& alert)
{
    std::shared_ptr<AlertItem> removed;
    int row;
    uint64_t turn;
    size_t count;
    {
        std::lock_guard lock(_mutex);
        row = IndexOfLocked(alert);
        if (row < 0)
            return -1;
        removed = _alerts[row];
        _alerts.erase(_alerts.begin() + row);
        turn = NextTurn();
        count = _alerts.size();
    }
    Notify(turn, Change::Removed, row, nullptr, count);
    Detach(*removed);
    return row;
}

void AlertScheduler::WriteAlertChanges()
{
    AlertList snapshot;
    uint64_t request;
    {
        std::lock_guard lock(_mutex);
        snapshot = _alerts;
        request = ++_saveRequests;
    }
    {
        std::lock_guard lock(_saveMutex);
        if (request > _latestSave) {
            _latestSave = request;
            _latestSnapshot = std::move(snapshot);
        }
    }
    // One writer, and only the newest snapshot is written: a slower save can never land after a newer one.
    _saveQueue.Post([this] {
        AlertList list;
        {
            std::lock_guard lock(_saveMutex);
            if (_writtenSave == _latestSave)
                return;
            _writtenSave = _latestSave;
            list = std::move(_latestSnapshot);
        }
        try {
            AppUtils::WriteDb(list);
        } catch (const std::exception& e) {
            Log::Error(e, "Error saving alerts");
            if (auto* listener = _listener.load())
                listener->OnSaveFailed(e);
        }
    });
}

void AlertScheduler::Flush()
{
    _saveQueue.Drain();
}

std::shared_ptr<AlertItem> AlertScheduler::Find(const std::string& id) const
{
    std::lock_guard lock(_mutex);
    for (const auto& alert : _alerts)
        if (alert->Id() == id)
            return alert;
    return nullptr;
}

int AlertScheduler::IndexOf(const AlertItem& alert) const
{
    std::lock_guard lock(_mutex);
    return IndexOfLocked(alert);
}

int AlertScheduler::IndexOfLocked(const AlertItem& alert) const
{
    const auto found = std::find_if(_alerts.begin(), _alerts.end(), [&](const auto& a) { return a.get() == &alert; });
    return found == _alerts.end() ? -1 : static_cast<int>(found - _alerts.begin());
}

AlertScheduler::AlertList AlertScheduler::Snapshot() const
{
    std::lock_guard lock(_mutex);
    return _alerts;
}

size_t AlertScheduler::Count() const
{
    std::lock_guard lock(_mutex);
    return _alerts.size();
}

void AlertScheduler::Attach(AlertItem& alert)
{
    alert.SetTimerService(_timers);
    alert.SetPlayedReceiver(_receiver);
}

void AlertScheduler::Detach(AlertItem& alert)
{
    alert.ClearPlayedReceiver(*_receiver);
}

uint64_t AlertScheduler::NextTurn()
{
    return ++_lastTurn;
}

void AlertScheduler::NotifyCount()
{
    uint64_t turn;
    size_t count;
    {
        std::lock_guard lock(_mutex);
        turn = NextTurn();
        count = _alerts.size();
    }
    Notify(turn, Change::Count, -1, nullptr, count);
}

void AlertScheduler::Notify(uint64_t turn, Change change, int row, const std::shared_ptr<AlertItem>& alert,
                            std::optional<size_t> count)
{
    // Changes take their turn under the list's lock and are told in turn order, without holding that lock.
    std::unique_lock lock(_notifyMutex);
    _notifyTurn.wait(lock, [&] { return _notified + 1 == turn; });
    struct Advance {
        AlertScheduler& self;
        uint64_t turn;
        ~Advance()
        {
            self._notified = turn;
            self._notifyTurn.notify_all();
        }
    } advance{*this, turn};
    auto* listener = _listener.load();
    if (!listener)
        return;
    switch (change) {
    case Change::Inserted:
        listener->OnInserted(row, alert);
        break;
    case Change::Removed:
        listener->OnRemoved(row);
        break;
    case Change::Replaced:
        listener->OnReplaced(row, alert);
        break;
    case Change::Count:
        break;
    }
    if (count)
        listener->OnCountChanged(*count);
}

void AlertScheduler::Stop()
{
    std::optional<TimerService::Handle> tick;
    {
        std::lock_guard lock(_tickMutex);
        if (_stopped)
            return;
        _stopped = true;
        tick = _tickHandle;
    }
    if (tick)
        _timers.Cancel(*tick);
    _life->StopAndWait();
    Clock::UnsubscribeChanged(_clockSubscription);
    _timers.UnsubscribeClockStepped(_clockStepSubscription);
    for (const auto& alert : Snapshot()) {
        Detach(*alert);
        alert->Dispose();
    }
    _refreshQueue.Stop();
    _saveQueue.Stop();
}

} // namespace Chimora
