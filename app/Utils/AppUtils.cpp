// SPDX-License-Identifier: MIT
#include "AppUtils.h"

#include "FileUtils.h"
#include "Log.h"

#include <mutex>
#include <unordered_set>

namespace fs = std::filesystem;

namespace Chimora::AppUtils {
namespace {

// Far above any real list of alerts (10,000 alerts take 6 MB); anything larger is damage, not alerts.
constexpr size_t MaxDatabaseFileSize = 64 << 20;

// What one look at the file gave: its bytes (none when there is no file), or why it could not be read.
struct FileState {
    std::optional<std::string> bytes;
    std::string problem;
    bool operator==(const FileState&) const = default;
};

// What the file held when the program last read or wrote it, so that a change by anyone else can be told from
// the program's own saves, and a failed save can be undone on screen.
struct Known {
    std::string path;
    FileState state;
    // The list those bytes gave; a file that could not be read leaves the list it replaced.
    std::string listText = "[]";
};

// Reads and writes are serialised, and a file that could not be read stays until a copy of it is safe.
std::mutex DatabaseMutex;
std::string UnsavedDamagedFile;
Known Last;

// The copy made (or found) of a damaged file; false when none could be made.
bool KeepDamagedFile(const std::string& path, std::optional<fs::path>& copy)
{
    try {
        copy = FileUtils::SetAside(path);
        if (copy)
            Log::Warning("Unreadable alerts file kept as {Copy}", *copy);
        return true;
    } catch (const std::exception& e) {
        Log::Error(e, "Unable to keep a copy of the unreadable alerts file: {Path}", path);
        return false;
    }
}

FileState Look(const std::string& path)
{
    try {
        return {FileUtils::ReadRegularFile(path, MaxDatabaseFileSize), {}};
    } catch (const std::exception& e) {
        return {std::nullopt, e.what()};
    }
}

// Card actions find alerts by Id, so two alerts sharing one would act on each other.
bool GiveDuplicatesFreshIds(const AlertJson::AlertList& alerts)
{
    std::unordered_set<std::string> seen;
    bool changed = false;
    for (const auto& alert : alerts) {
        if (seen.insert(alert->Id()).second)
            continue;
        const std::string id = AlertItem::NewId();
        Log::Warning("Alert {Title} has the Id {Id} of an alert before it; it gets the new Id {NewId}", alert->Title(),
                     alert->Id(), id);
        alert->SetId(id);
        seen.insert(id);
        changed = true;
    }
    return changed;
}

// Holds DatabaseMutex.
void WriteLocked(const std::string& path, const AlertJson::AlertList& alerts)
{
    try {
        if (UnsavedDamagedFile == path) {
            std::optional<fs::path> copy;
            if (!KeepDamagedFile(path, copy))
                throw std::runtime_error("The unreadable file could not be kept; it is left in place.");
            UnsavedDamagedFile.clear();
        }
        std::string text = AlertJson::Write(alerts);
        FileUtils::WriteAllTextAtomic(path, text);
        Last = {path, {text, {}}, std::move(text)};
    } catch (const std::exception& e) {
        Log::Error("Unable to write alerts json file: {Path}. Message: {Message}", path, e.what());
        throw;
    }
}

// Holds DatabaseMutex. The text is parsed where it lies, in the room ReadRegularFile leaves behind it. A load
// shows what it read, an empty list when the file could not be read; a reload keeps the list shown then.
DatabaseRead Interpret(const std::string& path, FileState state, bool load)
{
    DatabaseRead read;
    Last.path = path;
    Last.state = state;
    try {
        if (!state.problem.empty())
            throw std::runtime_error(state.problem);
        if (!state.bytes) {
            Last.listText = "[]";
            if (UnsavedDamagedFile == path)
                UnsavedDamagedFile.clear();
            return read;
        }
        bool repaired = false;
        read.alerts = AlertJson::Read(*state.bytes, &repaired);
        if (repaired) {
            // The alerts are kept, but the next save writes other bytes than the file holds.
            Log::Warning("The alerts file {Path} holds text that is not UTF-8; it reads as U+FFFD", path);
            if (!KeepDamagedFile(path, read.keptCopy))
                UnsavedDamagedFile = path;
        } else if (UnsavedDamagedFile == path)
            UnsavedDamagedFile.clear();
        Last.listText = AlertJson::Write(read.alerts);
    } catch (const std::exception& e) {
        Log::Error("Unable to read alerts json file: {Path}. Message: {Message}", path, e.what());
        if (load)
            Last.listText = "[]";
        read = {};
        read.error = e.what();
        if (!KeepDamagedFile(path, read.keptCopy))
            UnsavedDamagedFile = path;
        return read;
    }
    if (GiveDuplicatesFreshIds(read.alerts)) {
        try {
            WriteLocked(path, read.alerts);
        } catch (const std::exception&) {
            // Logged; the Ids are fresh in memory and the next save writes them.
        }
    }
    return read;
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
    const fs::path folder = FileUtils::GetAppConfigFolder();
    FileUtils::RemoveStaleTemporaryFiles(folder, {"alerts.json", "settings.json"});
    // A data file kept elsewhere through a link is saved beside its target, where a save cut short leaves its
    // temporary file.
    for (const char* name : {"alerts.json", "settings.json"}) {
        const fs::path target = FileUtils::SaveTarget(folder / name);
        if (target != folder / name)
            FileUtils::RemoveStaleTemporaryFiles(target.parent_path(), {target.filename().string()});
    }
}

DatabaseRead ReadDatabase()
{
    const std::string path = GetDatabaseFile();
    std::lock_guard lock(DatabaseMutex);
    return Interpret(path, Look(path), true);
}

AlertJson::AlertList ReadDb()
{
    return ReadDatabase().alerts;
}

std::optional<DatabaseRead> ReadDatabaseIfChanged()
{
    const std::string path = GetDatabaseFile();
    std::lock_guard lock(DatabaseMutex);
    FileState state = Look(path);
    if (Last.path == path && Last.state == state)
        return std::nullopt;
    return Interpret(path, std::move(state), false);
}

AlertJson::AlertList KnownDatabase()
{
    const std::string path = GetDatabaseFile();
    std::lock_guard lock(DatabaseMutex);
    if (Last.path != path)
        return {};
    return AlertJson::Read(std::string_view(Last.listText));
}

void WriteDb(const AlertJson::AlertList& alerts)
{
    const std::string path = GetDatabaseFile();
    std::lock_guard lock(DatabaseMutex);
    WriteLocked(path, alerts);
}

} // namespace Chimora::AppUtils
