// SPDX-License-Identifier: MIT
#pragma once

#include "BaseSettings.h"

#include <functional>
#include <string>

namespace Chimora {
class SettingsStore;
}

namespace Chimora::FileUtils {

// The settings operations below go to this store (the program installs its own at start, and none at the
// end); with none installed they work on the file all the same, without announcing changes.
void UseSettingsStore(SettingsStore* store);

std::string GetSettingsFile();
BaseSettings ReadSettings();
void WriteSettings(const BaseSettings& settings);
BaseSettings& SetDefaultTransparency(BaseSettings& settings);
// One whole read-change-write cycle under the settings lock, so a background cycle never loses the UI's
// change. Returns the record as written.
BaseSettings UpdateSettings(const std::function<void(BaseSettings&)>& change);

} // namespace Chimora::FileUtils
