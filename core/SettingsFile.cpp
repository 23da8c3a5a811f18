/*
 * Reads and writes settings.json in the app config folder, serialized by one mutex. The public
 * calls take the lock and the Unlocked helpers assume it is held, so UpdateSettings can keep it
 * across read, change and write. Every read or write also sets the global UseTwentyFourHourClock.
 * Failures are logged and answered with defaults rather than thrown.
 */
#include "FileUtils.h"

#include "JsonReader.h"
#include "Log.h"
#include "SystemUtils.h"

#include <mutex>

namespace fs = std::filesystem;

namespace Chimora::FileUtils {
namespace {

std::mutex SettingsMutex;

BaseSettings Defaults()
{
    BaseSettings settings;
    return SetDefaultTransparency(settings);
}

// The path for messages, known even when the folder cannot be created.
std::string SettingsPath()
{
    return (fs::path(GetAppConfigFolder()) / "settings.json").string();
}

BaseSettings ReadUnlocked()
{
    const std::string path = SettingsPath();
    try {
        // Called to create the folder; a failure there lands in the catch and gives defaults.
        GetSettingsFile();
        if (!fs::exists(path))
            return Defaults();
        auto settings = BaseSettings::FromJson(ReadAllText(path));
        // A parse that gives no settings resets the clock flag and falls back to defaults.
        if (!settings) {
            UseTwentyFourHourClock = false;
            return Defaults();
        }
        UseTwentyFourHourClock = settings->TwentyFourHourClock;
        return *settings;
    } catch (const std::exception& e) {
        Log::Error("Unable to read appsettings: {Path}. Message: {Message}", path, e.what());
        return Defaults();
    }
}

// A hand-edited file with one typo must not vanish under the next write: keep a copy first.
void KeepDamagedFile(const fs::path& path)
{
    std::string text;
    try {
        if (!fs::exists(path))
            return;
        text = ReadAllText(path);
        // Parsed only as a test; success means there is nothing to keep. JsonReadError is caught
        // before the general handler, so only that failure reaches the copy below.
        BaseSettings::FromJson(text);
        return;
    } catch (const JsonReadError&) {
    } catch (const std::exception&) {
        return; // unreadable as a file: the write below reports what is wrong
    }
    try {
        const auto copy = SetAside(path);
        Log::Error("Unreadable settings file kept as {Copy}", copy);
    } catch (const std::exception& e) {
        Log::Error(e, "Unable to keep a copy of the unreadable settings file: {Path}", path);
    }
}

void WriteUnlocked(const BaseSettings& settings)
{
    const std::string path = SettingsPath();
    try {
        GetSettingsFile();
        const std::string text = settings.ToJson();
        // The flag is set before the write, so it changes even when the write fails.
        UseTwentyFourHourClock = settings.TwentyFourHourClock;
        // Must come before the write, which replaces the damaged text.
        KeepDamagedFile(path);
        WriteAllTextAtomic(path, text);
    } catch (const std::exception& e) {
        Log::Error("Unable to write settings json file: {Path}. Message: {Message}", path, e.what());
    }
}

} // namespace

std::string GetSettingsFile()
{
    const fs::path folder = GetAppConfigFolder();
    // create_directories throws when the folder cannot be made; the callers here catch that.
    fs::create_directories(folder);
    return (folder / "settings.json").string();
}

BaseSettings ReadSettings()
{
    std::lock_guard lock(SettingsMutex);
    return ReadUnlocked();
}

void WriteSettings(const BaseSettings& settings)
{
    std::lock_guard lock(SettingsMutex);
    WriteUnlocked(settings);
}

BaseSettings UpdateSettings(const std::function<void(BaseSettings&)>& change)
{
    std::lock_guard lock(SettingsMutex);
    BaseSettings settings = ReadUnlocked();
    change(settings);
    WriteUnlocked(settings);
    return settings;
}

BaseSettings& SetDefaultTransparency(BaseSettings& settings)
{
    const auto version = SystemUtils::GetWindowsVersion();
    // Turns transparency off when the version is unknown or below 10.0.22000; otherwise the field
    // is left as it was.
    if (!version || *version < SystemUtils::OsVersion{10, 0, 22000})
        settings.EnableTransparency = false;
    return settings;
}

} // namespace Chimora::FileUtils
