// SPDX-License-Identifier: MIT
#include "AlertItem.h"

#include "Clock.h"
#include "DateTimeUtils.h"
#include "Log.h"
#include "SoundOutput.h"

#include <filesystem>

using namespace std::chrono;

namespace Chimora {
namespace {

// A wait that ends this much after its time ended late (the computer slept through the time, or the clock was
// set past it): the sound still plays, once, and the log says so.
constexpr auto LateAfter = seconds(5);
// How long before its time a sound is readied (decoded, and loaded with the audio device open), so that at the
// time it only has to start. Long enough for a long file; short enough that alerts due later cost neither
// memory, nor an open device, nor the loading of the audio libraries at start-up. An alert armed closer to its
// time than this readies its sound at once.
constexpr auto PrepareAhead = seconds(5);

} // namespace

// The parts of the alert timer and of the reminder timer that differ.
struct AlertItem::Timer {
    std::optional<TimerService::Handle>& task;
    uint64_t& serial;
};

void AlertItem::SetupNextAlertTask()
{
    Setup(false);
}

void AlertItem::SetupReminderAlertTask()
{
    Setup(true);
}

void AlertItem::SetupNextAlertTask(LocalDateTime now)
{
    Setup(false, std::nullopt, now);
}

void AlertItem::SetupReminderAlertTask(LocalDateTime now)
{
    Setup(true, std::nullopt, now);
}

bool AlertItem::IsAlertTaskArmed() const
{
    std::lock_guard lock(_timerMutex);
    return _nextAlertTask.has_value();
}

bool AlertItem::IsReminderTaskArmed() const
{
    std::lock_guard lock(_timerMutex);
    return _nextReminderTask.has_value();
}

void AlertItem::CancelAlertTask()
{
    Cancel(false);
}

void AlertItem::CancelReminderTask()
{
    Cancel(true);
}

void AlertItem::Dispose()
{
    Cancel(false);
    Cancel(true);
}

void AlertItem::Setup(bool reminder, std::optional<uint64_t> endedWait, std::optional<LocalDateTime> given)
{
    std::lock_guard lock(_timerMutex);
    Timer timer = reminder ? Timer{_nextReminderTask, _reminderSerial} : Timer{_nextAlertTask, _alertSerial};
    // The re-arm after a wait: a cancel since that wait ended (switched off, edited, deleted), or an arming that
    // came first, forbids it.
    if (endedWait && timer.serial != *endedWait)
        return;
    if (!IsEnabled() || timer.task || (reminder && ReminderOffset() == 0))
        return;
    // One reading of the clock: the time armed is the list's first one after it.
    const auto now = given ? *given : Clock::Now();
    const auto next = reminder ? FirstReminderTimeAfter(now) : FirstAlertTimeAfter(now);
    // The title is copied under the text lock, which a list of thousands need not pay for unlogged.
    if (Log::IsEnabled(LogLevel::Debug))
        Log::Debug(reminder ? "Next reminder time for {Title}: {Time}" : "Next alert time for {Title}: {Time}", Title(),
                   next);
    if (!next)
        return;
    // The wait ends at the alert time itself, held on the wall clock: no length limit applies, a suspend or a
    // clock change cannot shift it, and it never ends early (a wait cut to whole milliseconds would end just
    // before its time, and the re-arm would then find the same time still ahead and sound it twice).
    const LocalDateTime deadline = *next;
    const std::weak_ptr<AlertItem> self = weak_from_this();
    if (self.expired())
        return;
    try {
        auto& service = _timerService ? *_timerService : TimerService::Default();
        // The wait is told apart from earlier and later ones by its number, which a cancel moves on too. It is
        // known before the wait is scheduled: work due at once may start before Schedule returns, and then waits
        // for the timer lock held here.
        const uint64_t serial = ++timer.serial;
        auto work = [self, serial, reminder, deadline] {
            if (const auto alert = self.lock())
                alert->OnWaitEnded(reminder, serial, deadline);
        };
        // A silent alert has nothing to ready; a list of thousands of them then arms one step per wait, not two.
        TimerService::Handle handle = 0;
        if (HasSound(reminder))
            handle = service.Schedule(deadline, std::move(work), PrepareAhead, [self, serial, reminder] {
                const auto alert = self.lock();
                if (!alert || !alert->IsArmedWait(reminder, serial))
                    return;
                if (const std::string sound = reminder ? alert->ReminderSound() : alert->AlertSound(); !sound.empty())
                    SoundOutput::Prepare(sound);
            });
        else
            handle = service.Schedule(deadline, std::move(work));
        timer.task = handle;
    } catch (const std::exception& e) {
        Log::Error(e, reminder ? "Could not arm the reminder of {Title}" : "Could not arm the alert {Title}", Title());
    }
}

bool AlertItem::IsCurrentWait(bool reminder, uint64_t serial) const
{
    const auto& task = reminder ? _nextReminderTask : _nextAlertTask;
    return task && (reminder ? _reminderSerial : _alertSerial) == serial;
}

bool AlertItem::IsArmedWait(bool reminder, uint64_t serial) const
{
    std::lock_guard lock(_timerMutex);
    return IsCurrentWait(reminder, serial);
}

void AlertItem::OnWaitEnded(bool reminder, uint64_t serial, LocalDateTime due)
{
    // Whether this wait is still the record's own is asked under the lock that cancelling takes, before the
    // sound and again after it: a cancel while the sound decodes and plays must keep the record from re-arming.
    {
        std::lock_guard lock(_timerMutex);
        if (!IsCurrentWait(reminder, serial))
            return;
    }
    const std::string title = Title();
    const std::string sound = reminder ? ReminderSound() : AlertSound();
    Log::Debug(reminder ? "Sounding reminder: {Title} ({ReminderSound})" : "Sounding alert: {Title} ({AlertSound})",
               title, sound);
    if (Clock::Now() - due >= LateAfter)
        Log::Information(reminder ? "Reminder {Title} sounded late, due at {DueTime}"
                                  : "Alert {Title} sounded late, due at {DueTime}",
                         title, due);
    if (!sound.empty()) {
        // A stat, never an open: a FIFO put in the sound's place must not hold this thread (playback opens it
        // without blocking and refuses it).
        std::error_code error;
        const bool found = std::filesystem::is_regular_file(sound, error);
        bool sayMissing = false;
        {
            std::lock_guard lock(_timerMutex);
            auto& missing = reminder ? _missingReminderSound : _missingAlertSound;
            sayMissing = !found && missing != sound;
            missing = found ? std::string() : sound;
        }
        if (sayMissing)
            Log::Warning(reminder ? "Reminder {Title} plays nothing: its sound file {ReminderSound} is missing"
                                  : "Alert {Title} plays nothing: its sound file {AlertSound} is missing",
                         title, sound);
        // One copy of the alert's sound at a time: a time that comes while the last one still plays starts it
        // again, so a sound longer than its interval does not pile up.
        if (found)
            SoundOutput::PlayIn((reminder ? "reminder:" : "alert:") + Id(), sound,
                                reminder ? ReminderVolume() : AlertVolume());
    }
    {
        std::lock_guard lock(_timerMutex);
        if (!IsCurrentWait(reminder, serial))
            return;
        (reminder ? _nextReminderTask : _nextAlertTask).reset();
    }
    RaisePlayed(reminder);
    // The next time after now: after a long sleep the times missed meanwhile are not sounded one by one.
    Setup(reminder, serial);
}

void AlertItem::Cancel(bool reminder)
{
    std::lock_guard lock(_timerMutex);
    auto& task = reminder ? _nextReminderTask : _nextAlertTask;
    // A wait already released (its work running or about to) finds its number gone and does nothing more.
    ++(reminder ? _reminderSerial : _alertSerial);
    if (task)
        (_timerService ? *_timerService : TimerService::Default()).Cancel(*task);
    task.reset();
}

} // namespace Chimora
