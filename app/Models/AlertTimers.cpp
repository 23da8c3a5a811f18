#include "AlertItem.h"

#include "Clock.h"
#include "DateTimeUtils.h"
#include "Log.h"
#include "SoundOutput.h"

#include <filesystem>

using namespace std::chrono;

namespace Chimora {
namespace {

// A wait that ends this much after its time (the computer slept through it) is not sounded late.
constexpr auto MissedAfter = seconds(60);

} // namespace

// The parts of the alert timer and of the reminder timer that differ.
struct AlertItem::Timer {
    std::optional<TimerService::Handle>& task;
    CancellationSource& source;
    Event<AlertItem&, const std::string&>& played;
};

void AlertItem::SetupNextAlertTask()
{
    Setup(false);
}

void AlertItem::SetupReminderAlertTask()
{
    Setup(true);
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

void AlertItem::Setup(bool reminder)
{
    std::lock_guard lock(_timerMutex);
    Timer timer = reminder ? Timer{_nextReminderTask, _reminderAlertTokenSource, ReminderPlayed}
                           : Timer{_nextAlertTask, _nextAlertTokenSource, AlertPlayed};
    if (!IsEnabled() || timer.task || (reminder && ReminderOffset() == 0))
        return;
    const auto next = reminder ? DateTimeUtils::NextReminderTime(*this) : DateTimeUtils::NextAlertTime(*this);
    Log::Debug(reminder ? "Next reminder time for {Title}: {Time}" : "Next alert time for {Title}: {Time}", Title(),
               next);
    if (!next)
        return;
    const auto now = Clock::Now();
    if (*next <= now)
        return;
    // The wait ends at the alert time itself, held on the wall clock: no length limit applies, a suspend or a
    // clock change cannot shift it, and it never ends early (a wait cut to whole milliseconds would end just
    // before its time, and the re-arm would then find the same time still ahead and sound it twice).
    const LocalDateTime deadline = *next;
    const std::weak_ptr<AlertItem> self = weak_from_this();
    if (self.expired())
        return;
    auto& service = _timerService ? *_timerService : TimerService::Default();
    auto token = timer.source.Token();
    // The handle is only known once scheduled; the work reads it from the shared slot.
    auto handleSlot = std::make_shared<std::atomic<TimerService::Handle>>(0);
    const auto handle = service.Schedule(deadline, [self, token, handleSlot, reminder, deadline] {
        if (token->load())
            return;
        if (const auto alert = self.lock())
            alert->OnWaitEnded(reminder, *handleSlot, deadline);
    });
    handleSlot->store(handle);
    timer.task = handle;
}

void AlertItem::OnWaitEnded(bool reminder, const std::atomic<TimerService::Handle>& handle, LocalDateTime due)
{
    const std::string title = Title();
    const std::string sound = reminder ? ReminderSound() : AlertSound();
    const bool missed = Clock::Now() - due > MissedAfter;
    if (missed) {
        Log::Information(reminder ? "Skipped a reminder missed while asleep: {Title} ({Time})"
                                  : "Skipped an alert missed while asleep: {Title} ({Time})",
                         title, due);
    } else {
        Log::Debug(reminder ? "Sounding reminder: {Title} ({ReminderSound})" : "Sounding alert: {Title} ({AlertSound})",
                   title, sound);
        std::error_code error;
        if (!sound.empty() && std::filesystem::exists(sound, error))
            SoundOutput::Play(sound, reminder ? ReminderVolume() : AlertVolume());
    }
    {
        // Idle again, unless a cancel and a new arming have already replaced this wait. The handle is read
        // under the lock the arming call held while storing it.
        std::lock_guard lock(_timerMutex);
        auto& task = reminder ? _nextReminderTask : _nextAlertTask;
        if (task == handle.load())
            task.reset();
    }
    (reminder ? ReminderPlayed : AlertPlayed).Raise(*this, Id());
    Setup(reminder);
}

void AlertItem::Cancel(bool reminder)
{
    std::lock_guard lock(_timerMutex);
    auto& task = reminder ? _nextReminderTask : _nextAlertTask;
    auto& source = reminder ? _reminderAlertTokenSource : _nextAlertTokenSource;
    source.Cancel();
    if (task)
        (_timerService ? *_timerService : TimerService::Default()).Cancel(*task);
    task.reset();
    source = CancellationSource();
}

} // namespace Chimora
