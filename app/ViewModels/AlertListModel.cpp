// SPDX-License-Identifier: MIT
#include "AlertListModel.h"

#include "Log.h"

namespace Chimora {

int AlertListModel::rowCount(const QModelIndex& parent) const
{
    // A list model's rows have no children, so a valid parent gets none; the root gets one row per
    // alert.
    return parent.isValid() ? 0 : static_cast<int>(_alerts.size());
}

QVariant AlertListModel::data(const QModelIndex& index, int role) const
{
    // checkIndex refuses a row out of range or an index with a parent, which keeps the row used
    // below inside _alerts; refused indexes get an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AlertItem& alert = *_alerts[static_cast<size_t>(index.row())];
    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    switch (role) {
    // The plain display role gives the title too, so a view that asks only for text still shows
    // it.
    case Qt::DisplayRole:
    case TitleRole:
        return text(alert.Title());
    case IdRole:
        return text(alert.Id());
    case FormattedTimePeriodRole:
        return text(alert.FormattedTimePeriod());
    case FormattedIntervalRole:
        return text(alert.FormattedInterval());
    case IsEnabledRole:
        return alert.IsEnabled();
    case IsAlertRunningRole:
        return alert.IsAlertRunning();
    case HasMissingAlertAudioFileRole:
        return alert.HasMissingAlertAudioFile();
    case MissingAudioFileMessageRole:
        return text(alert.MissingAudioFileMessage());
    case NextAlertRole:
        return text(alert.NextAlert());
    case NextReminderRole:
        return text(alert.NextReminder());
    case AlertOpacityRole:
        return alert.AlertOpacity();
    default:
        // The day roles are SundayOpacityRole plus 0 to 6; for example SundayOpacityRole + 2 reads
        // GetDay(2), Tuesday in the enum's order.
        if (role >= SundayOpacityRole && role <= SaturdayOpacityRole)
            return alert.GetDay(role - SundayOpacityRole).Opacity();
        return {};
    }
}

QHash<int, QByteArray> AlertListModel::roleNames() const
{
    QHash<int, QByteArray> names{
        {IdRole, "Id"},
        {TitleRole, "Title"},
        {FormattedTimePeriodRole, "FormattedTimePeriod"},
        {FormattedIntervalRole, "FormattedInterval"},
        {IsEnabledRole, "IsEnabled"},
        {IsAlertRunningRole, "IsAlertRunning"},
        {HasMissingAlertAudioFileRole, "HasMissingAlertAudioFile"},
        {MissingAudioFileMessageRole, "MissingAudioFileMessage"},
        {NextAlertRole, "NextAlert"},
        {NextReminderRole, "NextReminder"},
        {AlertOpacityRole, "AlertOpacity"},
    };
    // Days[day] names role SundayOpacityRole + day, so this list must stay in the enum's day
    // order.
    static const char* const Days[] = {"SundayOpacity",   "MondayOpacity", "TuesdayOpacity", "WednesdayOpacity",
                                       "ThursdayOpacity", "FridayOpacity", "SaturdayOpacity"};
    for (int day = 0; day < 7; ++day)
        names.insert(SundayOpacityRole + day, Days[day]);
    return names;
}

void AlertListModel::Insert(int row, std::shared_ptr<AlertItem> alert)
{
    // A row equal to rowCount() is allowed and appends; any other row out of range is logged and
    // the list stays as it was.
    if (row < 0 || row > rowCount()) {
        Log::Error("Alert list row {Row} is out of range for an insert", row);
        return;
    }
    // The begin and end calls bracket the change so attached views see the new row only once it is
    // in _alerts.
    beginInsertRows({}, row, row);
    _alerts.insert(_alerts.begin() + row, std::move(alert));
    endInsertRows();
}

void AlertListModel::Remove(int row)
{
    // Unlike Insert, the row must already exist, so rowCount() itself is out of range.
    if (row < 0 || row >= rowCount()) {
        Log::Error("Alert list row {Row} is out of range for a removal", row);
        return;
    }
    beginRemoveRows({}, row, row);
    _alerts.erase(_alerts.begin() + row);
    endRemoveRows();
}

void AlertListModel::Replace(int row, std::shared_ptr<AlertItem> alert)
{
    if (row < 0 || row >= rowCount()) {
        Log::Error("Alert list row {Row} is out of range for a replace", row);
        return;
    }
    // The row count stays the same, so no begin and end pair is needed; dataChanged is sent even
    // when the same record is put back.
    _alerts[static_cast<size_t>(row)] = std::move(alert);
    const auto changed = index(row);
    // An empty role list means every role.
    emit dataChanged(changed, changed, {});
}

void AlertListModel::RedrawAll()
{
    // With no rows, index(0) would be invalid, so nothing is sent; the roles are left out, which
    // marks every role as changed.
    if (!_alerts.empty())
        emit dataChanged(index(0), index(static_cast<int>(_alerts.size()) - 1));
}

} // namespace Chimora
