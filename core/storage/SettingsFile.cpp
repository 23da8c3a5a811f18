#include "SettingsFile.h"

#include "FileUtils.h"

#include "Log.h"

#include <mutex>
#include <stdexcept>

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

// Far above any real settings file; anything larger is damage, not settings.
constexpr size_t MaxSettingsFileSize = 1 << 20;

BaseSettings ReadUnlocked()
{
    const std::string path = SettingsPath();
    try {
        GetSettingsFile();
        const auto text = ReadRegularFile(path, MaxSettingsFileSize);
        if (!text)
            return Defaults();
        auto settings = BaseSettings::FromJson(*text);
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

// A hand-edited file with one typo, or one that cannot be opened, must not vanish under the next write: keep a
// copy first, and when no copy can be made leave the file in place (the write is refused).
void KeepDamagedFile(const fs::path& path)
{
    try {
        if (const auto text = ReadRegularFile(path, MaxSettingsFileSize))
            BaseSettings::FromJson(*text);
        return;
    } catch (const std::exception&) {
    }
    std::optional<fs::path> copy;
    try {
        copy = SetAside(path);
    } catch (const std::exception& e) {
        throw std::runtime_error("The settings file cannot be read and no copy of it can be kept, so it is left as "
                                 "it is: " +
                                 std::string(e.what()));
    }
    if (copy)
        Log::Error("Unreadable settings file kept as {Copy}", *copy);
}

void WriteUnlocked(const BaseSettings& settings)
{
    const std::string path = SettingsPath();
    try {
        GetSettingsFile();
        const std::string text = settings.ToJson();
        UseTwentyFourHourClock = settings.TwentyFourHourClock;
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
    // Full window transparency is a feature of one other desktop system; here it starts off.
    settings.EnableTransparency = false;
    return settings;
}

} // namespace Chimora::FileUtils
