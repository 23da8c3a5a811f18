// SPDX-License-Identifier: MIT
#include "SettingsStore.h"

#include "FileUtils.h"
#include "Log.h"

#include <mutex>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Chimora {
namespace {

// Recursive, so that a handler may read the settings it is told about.
std::recursive_mutex SettingsMutex;

BaseSettings Defaults()
{
    BaseSettings settings;
    return FileUtils::SetDefaultTransparency(settings);
}

// The path for messages, known even when the folder cannot be created.
std::string SettingsPath()
{
    return (fs::path(FileUtils::GetAppConfigFolder()) / "settings.json").string();
}

// Far above any real settings file; anything larger is damage, not settings.
constexpr size_t MaxSettingsFileSize = 1 << 20;

BaseSettings ReadLocked()
{
    const std::string path = SettingsPath();
    try {
        FileUtils::GetSettingsFile();
        const auto text = FileUtils::ReadRegularFile(path, MaxSettingsFileSize);
        if (!text)
            return Defaults();
        auto settings = BaseSettings::FromJson(*text);
        return settings ? *settings : Defaults();
    } catch (const std::exception& e) {
        Log::Error("Unable to read appsettings: {Path}. Message: {Message}", path, e.what());
        return Defaults();
    }
}

// A hand-edited file with one typo, or one that cannot be opened, must not vanish under the next write: keep a
// copy first, and when no copy can be made leave the file in place (the write is refused).
void KeepDamagedFile(const fs::path& path)
{
    try {
        if (const auto text = FileUtils::ReadRegularFile(path, MaxSettingsFileSize))
            BaseSettings::FromJson(*text);
        return;
    } catch (const std::exception&) {
    }
    std::optional<fs::path> copy;
    try {
        copy = FileUtils::SetAside(path);
    } catch (const std::exception& e) {
        throw std::runtime_error("The settings file cannot be read and no copy of it can be kept, so it is left as "
                                 "it is: " +
                                 std::string(e.what()));
    }
    if (copy)
        Log::Error("Unreadable settings file kept as {Copy}", *copy);
}

} // namespace

std::string SettingsStore::Path() const
{
    return FileUtils::GetSettingsFile();
}

BaseSettings SettingsStore::Read() const
{
    std::lock_guard lock(SettingsMutex);
    return ReadLocked();
}

void SettingsStore::Write(const BaseSettings& settings)
{
    std::lock_guard lock(SettingsMutex);
    WriteLocked(settings);
}

BaseSettings SettingsStore::Update(const std::function<void(BaseSettings&)>& change)
{
    std::lock_guard lock(SettingsMutex);
    BaseSettings settings = ReadLocked();
    change(settings);
    WriteLocked(settings);
    return settings;
}

void SettingsStore::WriteLocked(const BaseSettings& settings)
{
    const std::string path = SettingsPath();
    try {
        FileUtils::GetSettingsFile();
        const std::string text = settings.ToJson();
        KeepDamagedFile(path);
        FileUtils::WriteAllTextAtomic(path, text);
    } catch (const std::exception& e) {
        Log::Error("Unable to write settings json file: {Path}. Message: {Message}", path, e.what());
    }
    // A copy of the list, so that a handler may subscribe or leave while it runs.
    const auto handlers = _handlers;
    for (const auto& [id, handler] : handlers)
        handler(settings);
}

int SettingsStore::Subscribe(Handler handler)
{
    std::lock_guard lock(SettingsMutex);
    _handlers.emplace(++_lastId, std::move(handler));
    return _lastId;
}

void SettingsStore::Unsubscribe(int id)
{
    std::lock_guard lock(SettingsMutex);
    _handlers.erase(id);
}

} // namespace Chimora
