// SPDX-License-Identifier: MIT
#include "NavigationModel.h"

#include <algorithm>

namespace Chimora {

// The list is flat: asked for the children of any valid index it reports none, as Qt's list models
// must.
int NavigationModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_entries.size());
}

QVariant NavigationModel::data(const QModelIndex& index, int role) const
{
    // Rejects rows out of range and indexes that have a parent, so the row below can index the
    // vector directly.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    NavigationEntry* entry = _entries[size_t(index.row())];
    // The entry role hands QML the object itself; no property is named "entry", so this role is
    // answered before the name lookup.
    if (role == EntryRole)
        return QVariant::fromValue(entry);
    const auto names = roleNames();
    // Views that ask for Qt's display role get the title.
    if (role == Qt::DisplayRole)
        return entry->property("title");
    if (!names.contains(role))
        return {};
    // Every other role reads the entry property whose name roleNames gives it, so each name there
    // must match a Q_PROPERTY of NavigationEntry; for example TagRole reads "tag". A role not
    // listed there yields an empty value.
    return entry->property(names[role].constData());
}

QHash<int, QByteArray> NavigationModel::roleNames() const
{
    return {
        {EntryRole, "entry"},
        {TagRole, "tag"},
        {TitleRole, "title"},
        {GlyphRole, "glyph"},
        {PageRole, "page"},
        {BadgeValueRole, "badgeValue"},
        {BadgeVisibleRole, "badgeVisible"},
        {IsFooterRole, "isFooter"},
        {IsVisibleRole, "isVisible"},
        {IsSettingsRole, "isSettings"},
    };
}

void NavigationModel::Append(NavigationEntry* entry)
{
    if (!entry)
        return;
    const int row = int(_entries.size());
    beginInsertRows({}, row, row);
    _entries.push_back(entry);
    endInsertRows();
    // An entry that already has a parent keeps it; otherwise the model becomes its owner and
    // deletes it along with itself.
    if (!entry->parent())
        entry->setParent(this);
    // Any property change of the entry marks its whole row changed, since dataChanged without a
    // role list covers every role; EntriesChanged follows so that settingsEntry is read again when
    // isSettings flips.
    connect(entry, &NavigationEntry::Changed, this, [this, entry] {
        const auto found = std::find(_entries.begin(), _entries.end(), entry);
        if (found == _entries.end())
            return;
        const QModelIndex changed = index(int(found - _entries.begin()));
        emit dataChanged(changed, changed);
        emit EntriesChanged();
    });
    // When an entry is destroyed its row is removed; the handler only compares the pointer and
    // never reads the dying object.
    connect(entry, &QObject::destroyed, this, [this, entry] {
        const auto found = std::find(_entries.begin(), _entries.end(), entry);
        if (found == _entries.end())
            return;
        const int gone = int(found - _entries.begin());
        beginRemoveRows({}, gone, gone);
        _entries.erase(found);
        endRemoveRows();
        emit EntriesChanged();
    });
    emit EntriesChanged();
}

NavigationEntry* NavigationModel::find(const QString& tag) const
{
    // Linear search: the first entry with that tag wins, and null comes back when none has it.
    const auto found = std::find_if(_entries.begin(), _entries.end(),
                                    [&](NavigationEntry* entry) { return entry->property("tag").toString() == tag; });
    return found == _entries.end() ? nullptr : *found;
}

NavigationEntry* NavigationModel::SettingsEntry() const
{
    // Of several entries marked isSettings, the first in order is the one reported.
    const auto found = std::find_if(_entries.begin(), _entries.end(),
                                    [](NavigationEntry* entry) { return entry->property("isSettings").toBool(); });
    return found == _entries.end() ? nullptr : *found;
}

QQmlListProperty<NavigationEntry> NavigationModel::Entries()
{
    using List = QQmlListProperty<NavigationEntry>;
    // Entries are only added; an entry leaves by being destroyed.
    return List(
        this, nullptr,
        +[](List* list, NavigationEntry* entry) { static_cast<NavigationModel*>(list->object)->Append(entry); },
        +[](List* list) { return qsizetype(static_cast<NavigationModel*>(list->object)->_entries.size()); },
        +[](List* list, qsizetype i) { return static_cast<NavigationModel*>(list->object)->_entries[size_t(i)]; },
        nullptr);
}

} // namespace Chimora
