// SPDX-License-Identifier: MIT
#include "SettingsFile.h"

#include "KnownFolders.h"
#include "SettingsStore.h"

#include <atomic>

namespace fs = std::filesystem;

namespace Chimora::FileUtils {
namespace {
std::atomic<SettingsStore*> Installed{nullptr};

// Without an installed store the file is still read and written the same way, under the same lock; only
// nobody hears of the change.
template <class Action> auto WithStore(Action&& action)
{
    if (auto* store = Installed.load(std::memory_order_acquire))
        return action(*store);
    SettingsStore unannounced;
    return action(unannounced);
}
} // namespace

void UseSettingsStore(SettingsStore* store)
{
    Installed.store(store, std::memory_order_release);
}

std::string GetSettingsFile()
{
    const fs::path folder = GetAppConfigFolder();
    fs::create_directories(folder);
    return (folder / "settings.json").string();
}

BaseSettings ReadSettings()
{
    return WithStore([](SettingsStore& store) { return store.Read(); });
}

void WriteSettings(const BaseSettings& settings)
{
    WithStore([&](SettingsStore& store) { store.Write(settings); });
}

BaseSettings UpdateSettings(const std::function<void(BaseSettings&)>& change)
{
    return WithStore([&](SettingsStore& store) { return store.Update(change); });
}

BaseSettings& SetDefaultTransparency(BaseSettings& settings)
{
    // Full window transparency is a feature of one other desktop system; here it starts off.
    settings.EnableTransparency = false;
    return settings;
}

} // namespace Chimora::FileUtils
