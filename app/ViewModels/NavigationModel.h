// SPDX-License-Identifier: MIT
#pragma once

#include "NavigationEntry.h"

#include <QAbstractListModel>
#include <QQmlListProperty>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace Chimora {

// The entries of the navigation pane, in order; the pane builds its items from it and the frame its pages.
// A change of an entry is a change of its row.
class NavigationModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlListProperty<Chimora::NavigationEntry> entries READ Entries)
    Q_CLASSINFO("DefaultProperty", "entries")
    // The entry the pane's settings item stands for, or null.
    Q_PROPERTY(Chimora::NavigationEntry* settingsEntry READ SettingsEntry NOTIFY EntriesChanged)
public:
    enum Role {
        EntryRole = Qt::UserRole + 1,
        TagRole,
        TitleRole,
        GlyphRole,
        PageRole,
        BadgeValueRole,
        BadgeVisibleRole,
        IsFooterRole,
        IsVisibleRole,
        IsSettingsRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void Append(NavigationEntry* entry);
    // The entry with tag, or null.
    Q_INVOKABLE Chimora::NavigationEntry* find(const QString& tag) const;
    NavigationEntry* SettingsEntry() const;

signals:
    // An entry came or went.
    void EntriesChanged();

private:
    QQmlListProperty<NavigationEntry> Entries();

    std::vector<NavigationEntry*> _entries;
};

} // namespace Chimora
