// SPDX-License-Identifier: MIT
#pragma once

#include "BaseSettings.h"
#include "SettingsStore.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QTimer>

namespace Chimora {

// The settings store's announcements as a Qt signal on this object's thread: a write on any thread arrives
// here queued, in the order of the writes, and is dropped once this object is gone. It also watches
// settings.json, so that a change another program (or the user, by hand) makes reaches the program the same
// way within a moment, and it tells of a settings file that could not be read.
class SettingsChanges : public QObject {
    Q_OBJECT
public:
    explicit SettingsChanges(SettingsStore& store, QObject* parent = nullptr);
    ~SettingsChanges() override;

    SettingsStore& Store() const { return _store; }
    // The file name of the copy kept of an unreadable settings file, until the user closes the notice about
    // it; empty when there is nothing to tell. Brought up to date after each change and reload, and by
    // RefreshUnreadableCopy.
    QString UnreadableCopy() const { return _shownCopy; }
    void RefreshUnreadableCopy();
    void DismissUnreadableCopy();
    // Reads the file again now, as a change on disk does.
    void Reload();

signals:
    void Changed(const Chimora::BaseSettings& settings);
    void UnreadableCopyChanged();

private:
    void Watch();

    SettingsStore& _store;
    SettingsStore::Subscription _subscription;
    QFileSystemWatcher _watcher;
    // Changes come in bursts (a save is a temporary file and a rename): one read 100 ms after the first.
    QTimer _settle;
    QString _shownCopy;
    QSet<QString> _dismissed;
};

} // namespace Chimora
