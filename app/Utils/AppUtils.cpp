#include "AppUtils.h"

#include "FileUtils.h"
#include "Log.h"

#include <mutex>

namespace fs = std::filesystem;

namespace Chimora::AppUtils {
namespace {

// Writes are serialised, and a file that could not be read stays until a copy of it is safe.
std::mutex DatabaseMutex;
std::string UnsavedDamagedFile;

bool KeepDamagedFile(const std::string& path)
{
    try {
        const auto copy = FileUtils::SetAside(path);
        Log::Warning("Unreadable alerts file kept as {Copy}", copy);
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

AlertJson::AlertList ReadDb()
{
    const std::string path = GetDatabaseFile();
    std::lock_guard lock(DatabaseMutex);
    try {
        if (!fs::exists(path))
            return {};
        return AlertJson::Read(FileUtils::ReadAllText(path));
    } catch (const std::exception& e) {
        Log::Error("Unable to read alerts json file: {Path}. Message: {Message}", path, e.what());
        if (fs::exists(path) && !KeepDamagedFile(path))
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
