// SPDX-License-Identifier: MIT
#include "SettingsChanges.h"

#include "Log.h"
#include "UiThread.h"

#include <QFileInfo>

#include <filesystem>

namespace Chimora {

SettingsChanges::SettingsChanges(SettingsStore& store, QObject* parent) : QObject(parent), _store(store)
{
    _subscription = _store.Subscribe([this](const BaseSettings& settings) {
        UiThread::Post(this, [this, settings] {
            RefreshUnreadableCopy();
            emit Changed(settings);
        });
    });
    _settle.setSingleShot(true);
    _settle.setInterval(100);
    connect(&_settle, &QTimer::timeout, this, &SettingsChanges::Reload);
    // The folder tells of a file renamed over settings.json, the file itself of a change made in place. A read
    // follows the first change of a burst, however long the burst goes on (the window's size while dragged).
    const auto changed = [this] {
        if (!_settle.isActive())
            _settle.start();
    };
    connect(&_watcher, &QFileSystemWatcher::directoryChanged, this, changed);
    connect(&_watcher, &QFileSystemWatcher::fileChanged, this, changed);
    Watch();
    RefreshUnreadableCopy();
}

SettingsChanges::~SettingsChanges()
{
    // Waits for an announcement in progress; what it already queued goes with this object.
    _subscription.Reset();
}

void SettingsChanges::Watch()
{
    QString file;
    try {
        file = QString::fromStdString(_store.Path());
    } catch (const std::exception& e) {
        // No data folder and none can be made: nothing to watch, and reads give the defaults.
        Log::Warning("The settings file cannot be watched: {Message}", std::string(e.what()));
        return;
    }
    const QString folder = QFileInfo(file).absolutePath();
    if (!_watcher.directories().contains(folder))
        _watcher.addPath(folder);
    // A file replaced by a rename is a new file: its watch went with the old one.
    if (!_watcher.files().contains(file) && QFileInfo::exists(file))
        _watcher.addPath(file);
}

void SettingsChanges::Reload()
{
    Watch();
    _store.Reload();
    RefreshUnreadableCopy();
}

void SettingsChanges::RefreshUnreadableCopy()
{
    const auto copy = _store.UnreadableCopy();
    const QString name = copy ? QString::fromStdString(std::filesystem::path(*copy).filename().string()) : QString();
    const QString shown = _dismissed.contains(name) ? QString() : name;
    if (shown != _shownCopy) {
        _shownCopy = shown;
        emit UnreadableCopyChanged();
    }
}

void SettingsChanges::DismissUnreadableCopy()
{
    if (_shownCopy.isEmpty())
        return;
    _dismissed.insert(_shownCopy);
    _shownCopy.clear();
    emit UnreadableCopyChanged();
}

} // namespace Chimora
