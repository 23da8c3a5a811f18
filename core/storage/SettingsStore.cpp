// SPDX-License-Identifier: MIT
#include "SettingsStore.h"

#include "FileUtils.h"
#include "Log.h"

#include <mutex>
#include <stdexcept>
#include <utility>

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

// A hand-edited file with one typo, or one that cannot be opened, must not vanish under the next write: keep a
// copy first, and when no copy can be made leave the file in place (the write is refused). known is the copy
// already told of.
void KeepDamagedFile(const fs::path& path, std::optional<std::string>& known)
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
    if (copy && copy->string() != known) {
        known = copy->string();
        Log::Error("Unreadable settings file kept as {Copy}", *copy);
    }
}

} // namespace

SettingsStore::Subscription::Subscription(Subscription&& other) noexcept
    : _store(std::exchange(other._store, nullptr)), _id(other._id)
{
}

SettingsStore::Subscription& SettingsStore::Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        Reset();
        _store = std::exchange(other._store, nullptr);
        _id = other._id;
    }
    return *this;
}

void SettingsStore::Subscription::Reset()
{
    if (auto* store = std::exchange(_store, nullptr))
        store->Unsubscribe(_id);
}

std::string SettingsStore::Path() const
{
    return FileUtils::GetSettingsFile();
}

BaseSettings SettingsStore::ReadLocked(bool* damaged) const
{
    const std::string path = SettingsPath();
    try {
        FileUtils::GetSettingsFile();
        const auto text = FileUtils::ReadRegularFile(path, MaxSettingsFileSize);
        if (!text)
            return Defaults();
        const auto settings = BaseSettings::FromJson(*text);
        const BaseSettings record = settings ? *settings : Defaults();
        // The time texts follow the file as last read or written; a missing or damaged file leaves them be.
        UseTwentyFourHourClock = record.TwentyFourHourClock;
        return record;
    } catch (const std::exception& e) {
        Log::Error("Unable to read settings json file: {Path}. Message: {Message}", path, e.what());
    }
    if (damaged)
        *damaged = true;
    // Kept before any write can replace it, so the user can be told where it went.
    try {
        if (const auto copy = FileUtils::SetAside(path); copy && copy->string() != _unreadableCopy) {
            _unreadableCopy = copy->string();
            Log::Error("Unreadable settings file kept as {Copy}", *copy);
        }
    } catch (const std::exception& e) {
        // The next write tries again, and leaves the file in place if it still cannot.
        Log::Error(e, "Unable to keep a copy of the unreadable settings file: {Path}", path);
    }
    return Defaults();
}

BaseSettings SettingsStore::Read() const
{
    std::lock_guard lock(SettingsMutex);
    BaseSettings settings = ReadLocked();
    if (!_known)
        _known = settings;
    return settings;
}

void SettingsStore::Reload()
{
    std::lock_guard lock(SettingsMutex);
    // A file that does not read is kept aside and told, but what is in force stays: it is as often one another
    // program is still writing as a hand edit with a slip. A write made while it is still damaged starts anew.
    bool damaged = false;
    const BaseSettings settings = ReadLocked(&damaged);
    if (damaged)
        return;
    // Before the first read nobody holds a record that could be out of date.
    const bool changed = _known && *_known != settings;
    _known = settings;
    if (changed)
        Announce(settings);
}

std::optional<std::string> SettingsStore::UnreadableCopy() const
{
    std::lock_guard lock(SettingsMutex);
    return _unreadableCopy;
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
        KeepDamagedFile(path, _unreadableCopy);
        FileUtils::WriteAllTextAtomic(path, text);
    } catch (const std::exception& e) {
        Log::Error("Unable to write settings json file: {Path}. Message: {Message}", path, e.what());
    }
    UseTwentyFourHourClock = settings.TwentyFourHourClock;
    _known = settings;
    Announce(settings);
}

void SettingsStore::Announce(const BaseSettings& settings)
{
    // A copy of the list, so that a handler may subscribe or leave while it runs; one that left meanwhile (another
    // handler ended its subscription) is not called.
    const auto handlers = _handlers;
    for (const auto& [id, handler] : handlers)
        if (_handlers.contains(id))
            handler(settings);
}

SettingsStore::Subscription SettingsStore::Subscribe(Handler handler)
{
    std::lock_guard lock(SettingsMutex);
    _handlers.emplace(++_lastId, std::move(handler));
    return Subscription(this, _lastId);
}

void SettingsStore::Unsubscribe(int id)
{
    std::lock_guard lock(SettingsMutex);
    _handlers.erase(id);
}

} // namespace Chimora
