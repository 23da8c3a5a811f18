// SPDX-License-Identifier: MIT
#include "AlertFormModel.h"

#include "AlertItem.h"
#include "BaseSettings.h"
#include "DateTimeUtils.h"
#include "SettingsFile.h"
#include "SoundImport.h"
#include "SoundLibrary.h"
#include "SoundOutput.h"

#include <QTextBoundaryFinder>
#include <QVariantMap>

using namespace std::chrono;

namespace Chimora {
namespace {

QString Text(const std::string& value)
{
    return QString::fromStdString(value);
}

QString Formatted(int32_t seconds)
{
    return Text(DateTimeUtils::FormatTimeInputDisplayValue(std::chrono::seconds(seconds)));
}

QString Duration(int32_t seconds)
{
    return Text(DateTimeUtils::ToDurationText(seconds));
}

} // namespace

AlertFormModel::AlertFormModel(QObject* parent) : ViewModelBase(parent)
{
    SetDefaults();
    ReadSounds();
    // SetDefaults set an interval of 900 seconds but no repeat message; this builds the message
    // for it.
    OnAlertIntervalChanged(900);
    _clockIdentifier = UseTwentyFourHourClock ? QStringLiteral("24HourClock") : QStringLiteral("12HourClock");
}

// Copies a stored alert into the form; the two formatted texts are made here from the loaded
// numbers, not kept from SetDefaults.
AlertFormModel::AlertFormModel(const AlertItem& alert, QObject* parent) : ViewModelBase(parent)
{
    SetDefaults();
    _alertInterval = alert.AlertInterval();
    _isEnabled = alert.IsEnabled();
    // _days is indexed as GetDay is, and ContainsDay reads GetDay by C weekday number, 0 for
    // Sunday.
    for (int day = 0; day < 7; ++day)
        _days[static_cast<size_t>(day)] = alert.GetDay(day).IsEnabled();
    _alertSound = Text(alert.AlertSound());
    _title = LimitedTitle(Text(alert.Title()));
    _alertVolume = alert.AlertVolume();
    _reminderOffset = alert.ReminderOffset();
    _reminderSound = Text(alert.ReminderSound());
    _reminderVolume = alert.ReminderVolume();
    _startTime = DateTimeUtils::AsTimeOfDay(alert.StartTime());
    _endTime = DateTimeUtils::AsTimeOfDay(alert.EndTime());
    _repeatMessage = Text(alert.RepeatMessage());
    _reminderMessage = Text(alert.ReminderMessage());
    _intervalFormatted = Formatted(_alertInterval);
    _reminderFormatted = Formatted(_reminderOffset);
    _clockIdentifier = UseTwentyFourHourClock ? QStringLiteral("24HourClock") : QStringLiteral("12HourClock");
    // Must follow loading the two sound paths: ReadSounds adds them to the list when the library
    // leaves them out.
    ReadSounds();
    // Sets HasReminder and the reminder message from the loaded offset, or resets an offset longer
    // than the interval to zero.
    OnReminderOffsetChanged(_reminderOffset);
}

// Cuts a title to at most MaxTitleLength grapheme clusters.
QString AlertFormModel::LimitedTitle(const QString& title)
{
    // Quick out: no name of up to MaxTitleLength code units can hold more characters than that.
    if (title.size() <= MaxTitleLength)
        return title;
    // Counted in grapheme clusters, so that a cut never splits a surrogate pair or parts a letter from its
    // accent.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, title);
    // Each step passes one cluster; a title that runs out of clusters first is short enough and is
    // kept whole, as when its extra code units come from surrogate pairs.
    for (int count = 0; count < MaxTitleLength; ++count) {
        if (finder.toNextBoundary() < 0)
            return title;
    }
    // After MaxTitleLength steps the position is the end of the last cluster kept.
    return title.left(finder.position());
}

void AlertFormModel::SetDefaults()
{
    _title = QStringLiteral("My Alert");
    _isEnabled = false;
    // By that weekday numbering, Monday to Friday are on.
    _days = {false, true, true, true, true, true, false};
    _startTime = hours(8);
    _endTime = hours(17);
    _alertInterval = 900;
    _intervalFormatted = QStringLiteral("00:15:00");
    _alertSound.clear();
    _alertVolume = 100;
    _reminderOffset = 0;
    _reminderFormatted = QStringLiteral("00:00:00");
    _hasReminder = false;
    _reminderMessage.clear();
    _reminderSound.clear();
    _reminderVolume = 100;
    // The settings are read afresh: the user may have changed them since the last dialog.
    _includeSystemSounds = FileUtils::ReadSettings().IncludeSystemSounds;
}

// Rebuilds _sounds: the library, then any chosen sounds it lacks, then the no-sound entry at the
// front.
void AlertFormModel::ReadSounds()
{
    _sounds = AppUtils::ReadAllSounds(_includeSystemSounds);
    // Taken before the chosen sounds and the no-sound entry go in, so it speaks only of the
    // library.
    _libraryIsEmpty = _sounds.empty();
    // An alert keeps showing the sounds it has, also one the list leaves out now (a system sound while system
    // sounds are off): saving it unchanged keeps them, so the form must not look as if it had none.
    AppUtils::AddChosenSounds(_sounds, {_alertSound.toStdString(), _reminderSound.toStdString()});
    AddNoSoundOption();
}

QString AlertFormModel::UserSoundsFolder() const
{
    return Text(AppUtils::UserSoundsFolder());
}

// Returns a map for QML holding either Error, when the import failed and the list is unchanged, or
// the new file's Path after the list is read again and SoundsChanged is emitted.
QVariant AlertFormModel::AddUserSound(const QString& source)
{
    const auto imported = AppUtils::ImportUserSound(source.toStdString(), &SoundOutput::WhyUnplayable);
    if (!imported.Error.empty())
        return QVariantMap{{QStringLiteral("Error"), Text(imported.Error)}};
    ReadSounds();
    emit SoundsChanged();
    return QVariantMap{{QStringLiteral("Path"), Text(imported.Path)}};
}

void AlertFormModel::AddNoSoundOption()
{
    SoundItem none;
    none.IsEmptySound = true;
    // First in the list, ahead of every file.
    _sounds.insert(_sounds.begin(), std::move(none));
}

QVariantList AlertFormModel::SoundsForView() const
{
    QVariantList list;
    list.reserve(static_cast<qsizetype>(_sounds.size()));
    // One map per sound, the no-sound entry included, with the keys the view reads.
    for (const auto& sound : _sounds)
        list.append(QVariantMap{{QStringLiteral("FullPath"), Text(sound.FullPath)},
                                {QStringLiteral("Name"), Text(sound.Name)},
                                {QStringLiteral("IsSystemSound"), sound.IsSystemSound},
                                {QStringLiteral("IsEmptySound"), sound.IsEmptySound},
                                {QStringLiteral("LocationName"), Text(sound.LocationName())},
                                {QStringLiteral("ColorHex"), Text(sound.ColorHex())},
                                {QStringLiteral("DisplayName"), Text(sound.DisplayName())},
                                {QStringLiteral("Folder"), Text(sound.Folder())}});
    return list;
}

void AlertFormModel::SetDay(int weekday, bool value, const char* name, void (AlertFormModel::*changed)())
{
    // weekday indexes _days without a check, so it must be 0 to 6.
    SetProperty(_days[static_cast<size_t>(weekday)], value, name, changed);
}

int AlertFormModel::StartSeconds() const
{
    // Whole seconds, a fraction dropped; the value must fit an int.
    return static_cast<int>(duration_cast<seconds>(_startTime).count());
}

void AlertFormModel::SetStartSeconds(int value)
{
    SetStartTime(seconds(value));
}

int AlertFormModel::EndSeconds() const
{
    return static_cast<int>(duration_cast<seconds>(_endTime).count());
}

void AlertFormModel::SetEndSeconds(int value)
{
    SetEndTime(seconds(value));
}

void AlertFormModel::SetAlertInterval(int32_t value)
{
    // OnAlertIntervalChanged goes to SetProperty with the new value as the follow-up of this
    // change.
    SetProperty(_alertInterval, value, "AlertInterval", &AlertFormModel::AlertIntervalChanged,
                [this, value] { OnAlertIntervalChanged(value); });
}

void AlertFormModel::SetReminderOffset(int32_t value)
{
    SetProperty(_reminderOffset, value, "ReminderOffset", &AlertFormModel::ReminderOffsetChanged,
                [this, value] { OnReminderOffsetChanged(value); });
}

// With an interval of 900, offsets 900 and -900 are inside and 901 and -901 outside; the negation
// is done in 64 bits so the most negative interval cannot overflow.
bool AlertFormModel::IsOutsideInterval(int32_t offset) const
{
    // An offset as long as the interval is still inside it.
    return (offset > 0 && offset > _alertInterval) ||
           (offset < 0 && static_cast<int64_t>(offset) < -int64_t{_alertInterval});
}

void AlertFormModel::OnAlertIntervalChanged(int32_t seconds)
{
    SetRepeatMessage(QStringLiteral("Repeats every ") + Duration(seconds) + QStringLiteral("."));
    // A shorter interval can leave the offset beyond it: an offset of 600 with the interval cut to
    // 300 goes back to 0.
    if (IsOutsideInterval(_reminderOffset))
        SetReminderOffset(0);
}

void AlertFormModel::OnReminderOffsetChanged(int32_t seconds)
{
    // An offset beyond the interval is not kept: it and its text go back to zero, and this call
    // leaves the message as it was.
    if (IsOutsideInterval(seconds)) {
        SetReminderOffset(0);
        SetReminderFormatted(QStringLiteral("00:00:00"));
        return;
    }
    // Zero means no reminder; the message says before for a negative offset and after for a
    // positive one.
    SetHasReminder(seconds != 0);
    SetReminderMessage(QStringLiteral("Reminder ") + Duration(seconds) +
                       (seconds < 0 ? QStringLiteral(" before alert.") : QStringLiteral(" after alert.")));
}

} // namespace Chimora
