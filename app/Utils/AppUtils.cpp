// SPDX-License-Identifier: MIT
#include "AppUtils.h"

#include "FileUtils.h"
#include "Log.h"

#include <mutex>

namespace fs = std::filesystem;

namespace Chimora::AppUtils {
namespace {

// Far above any real list of alerts (10,000 alerts take 6 MB); anything larger is damage, not alerts.
constexpr size_t MaxDatabaseFileSize = 64 << 20;

// Writes are serialised, and a file that could not be read stays until a copy of it is safe.
std::mutex DatabaseMutex;
std::string UnsavedDamagedFile;

bool KeepDamagedFile(const std::string& path)
{
    try {
        if (const auto copy = FileUtils::SetAside(path))
            Log::Warning("Unreadable alerts file kept as {Copy}", *copy);
        return true;
    } catch (const std::exception& e) {
        Log::Error(e, "Unable to keep a copy of the unreadable alerts file: {Path}", path);
        return false;
    }
}

} // namespace

std::string GetDatabaseFile()
{
    const fs::path folder = FileUtils::GetAppConfigFolder();
    fs::create_directories(folder);
    return (folder / "alerts.json").string();
}

void RemoveStaleTemporaryFiles()
{
    FileUtils::RemoveStaleTemporaryFiles(FileUtils::GetAppConfigFolder(), {"alerts.json", "settings.json"});
}

AlertJson::AlertList ReadDb()
{
    const std::string path = GetDatabaseFile();
    std::lock_guard lock(DatabaseMutex);
    try {
        const auto text = FileUtils::ReadRegularFile(path, MaxDatabaseFileSize);
        if (!text)
            return {};
        bool repaired = false;
        auto alerts = AlertJson::Read(*text, &repaired);
        if (repaired) {
            // The alerts are kept, but the next save writes other bytes than the file holds.
            Log::Warning("The alerts file {Path} holds text that is not UTF-8; it reads as U+FFFD", path);
            if (!KeepDamagedFile(path))
                UnsavedDamagedFile = path;
        }
        return alerts;
    } catch (const std::exception& e) {
        Log::Error("Unable to read alerts json file: {Path}. Message: {Message}", path, e.what());
        if (!KeepDamagedFile(path))
            UnsavedDamagedFile = path;
        return {};
    }
}

void WriteDb(const AlertJson::AlertList& alerts)
{
    const std::string path = GetDatabaseFile();
    std::lock_guard lock(DatabaseMutex);
    try {
        if (UnsavedDamagedFile == path) {
            if (!KeepDamagedFile(path))
                throw std::runtime_error("The unreadable file could not be kept; it is left in place.");
            UnsavedDamagedFile.clear();
        }
        FileUtils::WriteAllTextAtomic(path, AlertJson::Write(alerts));
    } catch (const std::exception& e) {
        Log::Error("Unable to write alerts json file: {Path}. Message: {Message}", path, e.what());
    }
}

} // namespace Chimora::AppUtils
