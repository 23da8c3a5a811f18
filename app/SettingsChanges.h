// SPDX-License-Identifier: MIT
#pragma once

#include "BaseSettings.h"

#include <QObject>

namespace Chimora {

class SettingsStore;

// The settings store's announcements as a Qt signal on this object's thread: a write on any thread arrives
// here queued, in the order of the writes, and is dropped once this object is gone.
class SettingsChanges : public QObject {
    Q_OBJECT
public:
    explicit SettingsChanges(SettingsStore& store, QObject* parent = nullptr);
    ~SettingsChanges() override;

signals:
    void Changed(const Chimora::BaseSettings& settings);

private:
    SettingsStore& _store;
    int _subscription = 0;
};

} // namespace Chimora
