// SPDX-License-Identifier: MIT
#pragma once

#include "AlertItem.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace Chimora {

// The alert cards' rows: a copy of the alert list kept on the UI thread. A replace of a row (also by the same
// record, as after an alert sounds) tells every role as changed, so each card reads all its texts again; the
// records carry no change notifications of their own.
class AlertListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the alert list")
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        FormattedTimePeriodRole,
        FormattedIntervalRole,
        IsEnabledRole,
        IsAlertRunningRole,
        HasMissingAlertAudioFileRole,
        MissingAudioFileMessageRole,
        NextAlertRole,
        NextReminderRole,
        AlertOpacityRole,
        SundayOpacityRole, // the seven days follow in order, Sunday first
        SaturdayOpacityRole = SundayOpacityRole + 6,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // UI thread only.
    void Insert(int row, std::shared_ptr<AlertItem> alert);
    void Remove(int row);
    void Replace(int row, std::shared_ptr<AlertItem> alert);
    // Every card reads all its texts again, as after a change of the clock format.
    void RedrawAll();
    const std::vector<std::shared_ptr<AlertItem>>& Alerts() const { return _alerts; }

private:
    std::vector<std::shared_ptr<AlertItem>> _alerts;
};

} // namespace Chimora
