// SPDX-License-Identifier: MIT
#include "AtomicWrite.h"

#include "Log.h"
#include "TemporaryFile.h"

#include <cstdlib>
#include <memory>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace Chimora::FileUtils {

// A missing path or a non-link comes back unchanged. So does a link that realpath cannot resolve,
// such as a dangling one, or one ending at something other than a regular file; the save then
// replaces that link.
fs::path SaveTarget(const fs::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    // Every link on the way is resolved, so the temporary file lands beside the file it becomes.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (resolved && ::stat(resolved.get(), &info) == 0 && S_ISREG(info.st_mode))
        return resolved.get();
    return path;
}

void WriteAllTextAtomic(const fs::path& requested, std::string_view text, LinkAtPath links)
{
    const fs::path path = links == LinkAtPath::FollowToRegularFile ? SaveTarget(requested) : requested;
    TemporaryFile file(path);
    file.Write(text);
    // Keep the permissions of the file being replaced, but never lock its owner out of it.
    if (struct stat old{}; ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        file.SetMode((old.st_mode & 0777) | S_IRUSR | S_IWUSR);
    // By here the mode is the old file's permission bits plus owner read and write, so 0440
    // becomes 0640 and 0644 stays 0644. Under Replace, a link at path fails the regular-file test,
    // so no mode is copied from it.
    file.Finish();
    file.RenameTo(path, true);
}

void RemoveStaleTemporaryFiles(const fs::path& folder, const std::vector<std::string>& targetNames)
{
    std::error_code error;
    // A failed step of the iteration sets error and ends the loop. A folder that does not exist
    // ends it at once and is not logged below.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        for (const auto& target : targetNames) {
            if (!TemporaryFile::IsTemporaryFileOf(name, target) || !entry->is_regular_file(error))
                continue;
            if (fs::remove(entry->path(), error))
                Log::Information("Removed {File}, left behind by an interrupted save", entry->path());
            else if (error)
                Log::Error("Unable to remove {File}, left behind by an interrupted save: {Message}", entry->path(),
                           error.message());
            // A failed removal is already logged, so the error is cleared to let the scan go on to
            // the next entry. The break is there because one matching target is enough.
            error.clear();
            break;
        }
    }
    if (error && error != std::errc::no_such_file_or_directory)
        Log::Error("Unable to look for temporary files in {Folder}: {Message}", folder, error.message());
}

} // namespace Chimora::FileUtils
