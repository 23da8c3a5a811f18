// SPDX-License-Identifier: MIT
#include "SettingsChanges.h"

#include "SettingsStore.h"
#include "UiThread.h"

namespace Chimora {

SettingsChanges::SettingsChanges(SettingsStore& store, QObject* parent) : QObject(parent), _store(store)
{
    _subscription = _store.Subscribe(
        [this](const BaseSettings& settings) { UiThread::Post(this, [this, settings] { emit Changed(settings); }); });
}

SettingsChanges::~SettingsChanges()
{
    // Waits for an announcement in progress; what it already queued goes with this object.
    _store.Unsubscribe(_subscription);
}

} // namespace Chimora
