// SPDX-License-Identifier: MIT
#pragma once

#include "Day.h"
#include "Event.h"
#include "PlayedReceiver.h"
#include "Ticks.h"
#include "TimeList.h"
#include "TimerService.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Chimora {

using NullableString = std::optional<std::string>;

// One recurring alert: what the user set in the editor, and the state the running program keeps for it.
// Setting a property only stores the value; views are refreshed by the list replacing the record with itself.
// Every member may be read and written from the UI thread and from timer threads at once.
class AlertItem : public std::enable_shared_from_this<AlertItem> {
public:
    AlertItem();
    // A record with this id rather than a fresh one (a record read back keeps its own).
    explicit AlertItem(NullableString id);
    ~AlertItem();
    AlertItem(const AlertItem&) = delete;
    AlertItem& operator=(const AlertItem&) = delete;

    // Text members read as "" when they hold no string; the ...Value forms keep the difference for the file.
    std::string Id() const { return Text(_id); }
    NullableString IdValue() const { return Get(_id); }
    void SetId(NullableString value) { Set(_id, std::move(value)); }
    std::string Title() const { return Text(_title); }
    NullableString TitleValue() const { return Get(_title); }
    void SetTitle(NullableString value) { Set(_title, std::move(value)); }
    std::string AlertSound() const { return Text(_alertSound); }
    NullableString AlertSoundValue() const { return Get(_alertSound); }
    void SetAlertSound(NullableString value) { Set(_alertSound, std::move(value)); }
    std::string ReminderSound() const { return Text(_reminderSound); }
    NullableString ReminderSoundValue() const { return Get(_reminderSound); }
    void SetReminderSound(NullableString value) { Set(_reminderSound, std::move(value)); }
    // All four texts in one step, as a record read from the file gets them.
    void SetTexts(NullableString id, NullableString title, NullableString alertSound, NullableString reminderSound);

    int32_t SortOrder() const { return _sortOrder; }
    void SetSortOrder(int32_t value) { _sortOrder = value; }
    Ticks StartTime() const { return _startTime; }
    void SetStartTime(Ticks value) { _startTime = value; }
    Ticks EndTime() const { return _endTime; }
    void SetEndTime(Ticks value) { _endTime = value; }
    int32_t AlertInterval() const { return _alertInterval; }
    void SetAlertInterval(int32_t value) { _alertInterval = value; }
    int32_t ReminderOffset() const { return _reminderOffset; }
    void SetReminderOffset(int32_t value) { _reminderOffset = value; }
    int32_t ReminderVolume() const { return _reminderVolume; }
    void SetReminderVolume(int32_t value) { _reminderVolume = value; }
    int32_t AlertVolume() const { return _alertVolume; }
    void SetAlertVolume(int32_t value) { _alertVolume = value; }
    bool IsEnabled() const { return _isEnabled; }
    void SetIsEnabled(bool value) { _isEnabled = value; }

    // Weekdays by the numbering Sunday = 0 ... Saturday = 6.
    Day& GetDay(int weekday) { return _days.at(weekday); }
    const Day& GetDay(int weekday) const { return _days.at(weekday); }
    Day& Sunday() { return _days[0]; }
    Day& Monday() { return _days[1]; }
    Day& Tuesday() { return _days[2]; }
    Day& Wednesday() { return _days[3]; }
    Day& Thursday() { return _days[4]; }
    Day& Friday() { return _days[5]; }
    Day& Saturday() { return _days[6]; }

    double AlertOpacity() const { return IsEnabled() ? 1.0 : 0.5; }
    // Switched on and inside its window now.
    bool IsAlertRunning() const;

    // Sentences that describe the alert, computed on every read.
    std::string FormattedInterval() const;
    std::string ReminderBeforeAfter() const;
    std::string FormattedTimePeriod() const;
    std::string RepeatMessage() const;
    std::string ReminderMessage() const;
    std::string NextAlertMessage() const;
    std::string NextAlert() const { return NextAlertMessage(); }
    std::string NextReminderMessage() const;
    std::string NextReminder() const { return NextReminderMessage(); }
    bool HasMissingAlertAudioFile() const;
    std::string MissingAudioFileMessage() const;

    // Today's times, sorted; each list is replaced as a whole.
    TimeList AlertTimes() const;
    void SetAlertTimes(TimeList times);
    TimeList ReminderTimes() const;
    void SetReminderTimes(TimeList times);
    // The first time of a list after t, looked up where the list lies.
    std::optional<LocalDateTime> FirstAlertTimeAfter(LocalDateTime t) const;
    std::optional<LocalDateTime> FirstReminderTimeAfter(LocalDateTime t) const;

    // Arm the alert and the reminder timer for the next time in the lists, when the alert is on and no wait
    // is armed; the test and the arming are one step, so racing callers never start two waits. Only a record
    // held by a shared_ptr can be armed.
    void SetupNextAlertTask();
    void SetupReminderAlertTask();
    // The same as of now, read by a caller that arms both.
    void SetupNextAlertTask(LocalDateTime now);
    void SetupReminderAlertTask(LocalDateTime now);
    bool IsAlertTaskArmed() const;
    bool IsReminderTaskArmed() const;
    // End a pending wait without sounding; a wait already under way finds itself cancelled and does not re-arm.
    void CancelAlertTask();
    void CancelReminderTask();
    // Cancels the alert wait, then the reminder wait, so that neither sounds any more.
    void Dispose();

    // Where the waits run; the process-wide service unless a test gives another before arming.
    void SetTimerService(TimerService& service) { _timerService = &service; }

    // The list that holds the record; told of each sound before the events below. Clearing takes only the given
    // receiver away, so a record that has moved to another list keeps that one.
    void SetPlayedReceiver(std::shared_ptr<PlayedReceiver> receiver);
    void ClearPlayedReceiver(const PlayedReceiver& receiver);

    Event<AlertItem&, const std::string&> AlertPlayed;
    Event<AlertItem&, const std::string&> ReminderPlayed;

    static std::string NewId();

private:
    NullableString Get(const NullableString& field) const;
    std::string Text(const NullableString& field) const;
    void Set(NullableString& field, NullableString value);

    mutable std::mutex _mutex; // guards the text members, the time lists and the receiver
    NullableString _id;
    NullableString _title = std::string();
    NullableString _alertSound = std::string();
    NullableString _reminderSound = std::string();
    TimeList _alertTimes;
    TimeList _reminderTimes;
    std::shared_ptr<PlayedReceiver> _receiver;

    std::atomic<int32_t> _sortOrder{0};
    std::atomic<Ticks> _startTime{Ticks::zero()};
    std::atomic<Ticks> _endTime{Ticks::zero()};
    std::atomic<int32_t> _alertInterval{900};
    std::atomic<int32_t> _reminderOffset{0};
    std::atomic<int32_t> _reminderVolume{0};
    std::atomic<int32_t> _alertVolume{0};
    std::atomic<bool> _isEnabled{false};
    std::array<Day, 7> _days;

    struct Timer;
    void RaisePlayed(bool reminder);
    bool HasSound(bool reminder) const;
    // endedWait: the number of the wait whose continuation re-arms; none for an arming call from outside.
    // now: the clock as read by the caller; read here when not given.
    void Setup(bool reminder, std::optional<uint64_t> endedWait = std::nullopt,
               std::optional<LocalDateTime> now = std::nullopt);
    void Cancel(bool reminder);
    // Whether the wait of that number is still the armed one, neither cancelled nor followed by another; the
    // caller holds _timerMutex, or takes it through IsArmedWait.
    bool IsCurrentWait(bool reminder, uint64_t serial) const;
    bool IsArmedWait(bool reminder, uint64_t serial) const;
    void OnWaitEnded(bool reminder, uint64_t serial, LocalDateTime due);

    // The pending waits: a handle of the armed wait, or none, and a number that each arming and each cancel
    // moves on, so that a wait's work can tell whether it is still the current one.
    mutable std::mutex _timerMutex;
    std::optional<TimerService::Handle> _nextAlertTask;
    uint64_t _alertSerial = 0;
    std::optional<TimerService::Handle> _nextReminderTask;
    uint64_t _reminderSerial = 0;
    // The sound file last found missing at a time, for the alert and the reminder: said once, not at every time.
    std::string _missingAlertSound;
    std::string _missingReminderSound;
    TimerService* _timerService = nullptr;
};

} // namespace Chimora
