// SPDX-License-Identifier: MIT
#pragma once

#include "SoundItem.h"
#include "Ticks.h"
#include "ViewModelBase.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <cstdint>
#include <vector>

namespace Chimora {

class AlertItem;

// The values of one alert while the create or edit dialog is open. It keeps the sentences about the interval
// and the reminder current and the reminder within the interval; the view binds to it and the command makes a
// new record from it once the user confirms. Made on the UI thread, one per opening of the dialog.
class AlertFormModel : public ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle NOTIFY TitleChanged)
    Q_PROPERTY(bool IsEnabled READ IsEnabled WRITE SetIsEnabled NOTIFY IsEnabledChanged)
    Q_PROPERTY(bool IsSunday READ IsSunday WRITE SetIsSunday NOTIFY IsSundayChanged)
    Q_PROPERTY(bool IsMonday READ IsMonday WRITE SetIsMonday NOTIFY IsMondayChanged)
    Q_PROPERTY(bool IsTuesday READ IsTuesday WRITE SetIsTuesday NOTIFY IsTuesdayChanged)
    Q_PROPERTY(bool IsWednesday READ IsWednesday WRITE SetIsWednesday NOTIFY IsWednesdayChanged)
    Q_PROPERTY(bool IsThursday READ IsThursday WRITE SetIsThursday NOTIFY IsThursdayChanged)
    Q_PROPERTY(bool IsFriday READ IsFriday WRITE SetIsFriday NOTIFY IsFridayChanged)
    Q_PROPERTY(bool IsSaturday READ IsSaturday WRITE SetIsSaturday NOTIFY IsSaturdayChanged)
    // Times of day in whole seconds since midnight, as the time pickers take them.
    Q_PROPERTY(int StartTime READ StartSeconds WRITE SetStartSeconds NOTIFY StartTimeChanged)
    Q_PROPERTY(int EndTime READ EndSeconds WRITE SetEndSeconds NOTIFY EndTimeChanged)
    Q_PROPERTY(QString ClockIdentifier READ ClockIdentifier WRITE SetClockIdentifier NOTIFY ClockIdentifierChanged)
    Q_PROPERTY(int AlertInterval READ AlertInterval WRITE SetAlertInterval NOTIFY AlertIntervalChanged)
    Q_PROPERTY(
        QString IntervalFormatted READ IntervalFormatted WRITE SetIntervalFormatted NOTIFY IntervalFormattedChanged)
    Q_PROPERTY(QString RepeatMessage READ RepeatMessage WRITE SetRepeatMessage NOTIFY RepeatMessageChanged)
    Q_PROPERTY(QString AlertSound READ AlertSound WRITE SetAlertSound NOTIFY AlertSoundChanged)
    Q_PROPERTY(int AlertVolume READ AlertVolume WRITE SetAlertVolume NOTIFY AlertVolumeChanged)
    Q_PROPERTY(int ReminderOffset READ ReminderOffset WRITE SetReminderOffset NOTIFY ReminderOffsetChanged)
    Q_PROPERTY(
        QString ReminderFormatted READ ReminderFormatted WRITE SetReminderFormatted NOTIFY ReminderFormattedChanged)
    Q_PROPERTY(bool HasReminder READ HasReminder WRITE SetHasReminder NOTIFY HasReminderChanged)
    Q_PROPERTY(QString ReminderMessage READ ReminderMessage WRITE SetReminderMessage NOTIFY ReminderMessageChanged)
    Q_PROPERTY(QString ReminderSound READ ReminderSound WRITE SetReminderSound NOTIFY ReminderSoundChanged)
    Q_PROPERTY(int ReminderVolume READ ReminderVolume WRITE SetReminderVolume NOTIFY ReminderVolumeChanged)
    // Each entry as an object with FullPath, Name, IsSystemSound, IsEmptySound, LocationName, ColorHex, and the
    // two lines the list shows, DisplayName and Folder. It changes only when the user adds a sound.
    Q_PROPERTY(QVariantList Sounds READ SoundsForView NOTIFY SoundsChanged)
    // True when the sound folders gave nothing to choose: the list then says where sounds go.
    Q_PROPERTY(bool LibraryIsEmpty READ LibraryIsEmpty NOTIFY SoundsChanged)
    Q_PROPERTY(QString UserSoundsFolder READ UserSoundsFolder CONSTANT)
public:
    // A new alert. Reads settings.json and the sound folders; a folder that cannot be listed throws.
    explicit AlertFormModel(QObject* parent = nullptr);
    // An existing alert; the model keeps no reference to it.
    explicit AlertFormModel(const AlertItem& alert, QObject* parent = nullptr);

    // The longest name, in characters as the user sees them (a letter with its accents, an emoji, a flag).
    static constexpr int MaxTitleLength = 100;
    // Anything longer is cut to MaxTitleLength, however it came (typed, pasted, set from a stored alert).
    static QString LimitedTitle(const QString& title);

    QString Title() const { return _title; }
    void SetTitle(const QString& value)
    {
        SetProperty(_title, LimitedTitle(value), "Title", &AlertFormModel::TitleChanged);
    }
    bool IsEnabled() const { return _isEnabled; }
    void SetIsEnabled(bool value) { SetProperty(_isEnabled, value, "IsEnabled", &AlertFormModel::IsEnabledChanged); }
    bool IsSunday() const { return _days[0]; }
    void SetIsSunday(bool value) { SetDay(0, value, "IsSunday", &AlertFormModel::IsSundayChanged); }
    bool IsMonday() const { return _days[1]; }
    void SetIsMonday(bool value) { SetDay(1, value, "IsMonday", &AlertFormModel::IsMondayChanged); }
    bool IsTuesday() const { return _days[2]; }
    void SetIsTuesday(bool value) { SetDay(2, value, "IsTuesday", &AlertFormModel::IsTuesdayChanged); }
    bool IsWednesday() const { return _days[3]; }
    void SetIsWednesday(bool value) { SetDay(3, value, "IsWednesday", &AlertFormModel::IsWednesdayChanged); }
    bool IsThursday() const { return _days[4]; }
    void SetIsThursday(bool value) { SetDay(4, value, "IsThursday", &AlertFormModel::IsThursdayChanged); }
    bool IsFriday() const { return _days[5]; }
    void SetIsFriday(bool value) { SetDay(5, value, "IsFriday", &AlertFormModel::IsFridayChanged); }
    bool IsSaturday() const { return _days[6]; }
    void SetIsSaturday(bool value) { SetDay(6, value, "IsSaturday", &AlertFormModel::IsSaturdayChanged); }
    // Sunday = 0 ... Saturday = 6.
    bool IsDay(int weekday) const { return _days.at(static_cast<size_t>(weekday)); }

    Ticks StartTime() const { return _startTime; }
    void SetStartTime(Ticks value) { SetProperty(_startTime, value, "StartTime", &AlertFormModel::StartTimeChanged); }
    Ticks EndTime() const { return _endTime; }
    void SetEndTime(Ticks value) { SetProperty(_endTime, value, "EndTime", &AlertFormModel::EndTimeChanged); }
    int StartSeconds() const;
    void SetStartSeconds(int value);
    int EndSeconds() const;
    void SetEndSeconds(int value);

    QString ClockIdentifier() const { return _clockIdentifier; }
    void SetClockIdentifier(const QString& value)
    {
        SetProperty(_clockIdentifier, value, "ClockIdentifier", &AlertFormModel::ClockIdentifierChanged);
    }
    int32_t AlertInterval() const { return _alertInterval; }
    void SetAlertInterval(int32_t value);
    QString IntervalFormatted() const { return _intervalFormatted; }
    void SetIntervalFormatted(const QString& value)
    {
        SetProperty(_intervalFormatted, value, "IntervalFormatted", &AlertFormModel::IntervalFormattedChanged);
    }
    QString RepeatMessage() const { return _repeatMessage; }
    void SetRepeatMessage(const QString& value)
    {
        SetProperty(_repeatMessage, value, "RepeatMessage", &AlertFormModel::RepeatMessageChanged);
    }
    QString AlertSound() const { return _alertSound; }
    void SetAlertSound(const QString& value)
    {
        SetProperty(_alertSound, value, "AlertSound", &AlertFormModel::AlertSoundChanged);
    }
    int32_t AlertVolume() const { return _alertVolume; }
    void SetAlertVolume(int32_t value)
    {
        SetProperty(_alertVolume, value, "AlertVolume", &AlertFormModel::AlertVolumeChanged);
    }
    int32_t ReminderOffset() const { return _reminderOffset; }
    void SetReminderOffset(int32_t value);
    QString ReminderFormatted() const { return _reminderFormatted; }
    void SetReminderFormatted(const QString& value)
    {
        SetProperty(_reminderFormatted, value, "ReminderFormatted", &AlertFormModel::ReminderFormattedChanged);
    }
    bool HasReminder() const { return _hasReminder; }
    void SetHasReminder(bool value)
    {
        SetProperty(_hasReminder, value, "HasReminder", &AlertFormModel::HasReminderChanged);
    }
    QString ReminderMessage() const { return _reminderMessage; }
    void SetReminderMessage(const QString& value)
    {
        SetProperty(_reminderMessage, value, "ReminderMessage", &AlertFormModel::ReminderMessageChanged);
    }
    QString ReminderSound() const { return _reminderSound; }
    void SetReminderSound(const QString& value)
    {
        SetProperty(_reminderSound, value, "ReminderSound", &AlertFormModel::ReminderSoundChanged);
    }
    int32_t ReminderVolume() const { return _reminderVolume; }
    void SetReminderVolume(int32_t value)
    {
        SetProperty(_reminderVolume, value, "ReminderVolume", &AlertFormModel::ReminderVolumeChanged);
    }

    const std::vector<SoundItem>& Sounds() const { return _sounds; }
    QVariantList SoundsForView() const;
    bool LibraryIsEmpty() const { return _libraryIsEmpty; }
    QString UserSoundsFolder() const;

    // Copies a sound file the user picked into the user sound folder and lists it: { Path } of the copy, or
    // { Error } saying why nothing was added (a file the player cannot decode is refused). The chosen sounds
    // stay as they are; choosing the new one is the view's.
    Q_INVOKABLE QVariant AddUserSound(const QString& source);

    // Puts the no-sound entry (empty path and name) first in Sounds.
    void AddNoSoundOption();
    // The hooks of AlertInterval and ReminderOffset, run with the new value after it is stored.
    void OnAlertIntervalChanged(int32_t seconds);
    void OnReminderOffsetChanged(int32_t seconds);

signals:
    void TitleChanged();
    void IsEnabledChanged();
    void IsSundayChanged();
    void IsMondayChanged();
    void IsTuesdayChanged();
    void IsWednesdayChanged();
    void IsThursdayChanged();
    void IsFridayChanged();
    void IsSaturdayChanged();
    void StartTimeChanged();
    void EndTimeChanged();
    void ClockIdentifierChanged();
    void AlertIntervalChanged();
    void IntervalFormattedChanged();
    void RepeatMessageChanged();
    void AlertSoundChanged();
    void AlertVolumeChanged();
    void ReminderOffsetChanged();
    void ReminderFormattedChanged();
    void HasReminderChanged();
    void ReminderMessageChanged();
    void ReminderSoundChanged();
    void ReminderVolumeChanged();
    void SoundsChanged();

private:
    void SetDefaults();
    // Reads the sound folders into Sounds, keeping the alert's own sounds listed, the no-sound entry first.
    void ReadSounds();
    void SetDay(int weekday, bool value, const char* name, void (AlertFormModel::*changed)());
    bool IsOutsideInterval(int32_t offset) const;

    QString _title;
    bool _isEnabled = false;
    std::array<bool, 7> _days{};
    Ticks _startTime{};
    Ticks _endTime{};
    QString _clockIdentifier;
    int32_t _alertInterval = 0;
    QString _intervalFormatted;
    QString _repeatMessage;
    QString _alertSound;
    int32_t _alertVolume = 0;
    int32_t _reminderOffset = 0;
    QString _reminderFormatted;
    bool _hasReminder = false;
    QString _reminderMessage;
    QString _reminderSound;
    int32_t _reminderVolume = 0;
    std::vector<SoundItem> _sounds;
    bool _includeSystemSounds = false;
    bool _libraryIsEmpty = true;
};

} // namespace Chimora
