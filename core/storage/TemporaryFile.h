// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string_view>

#include <sys/types.h>

namespace Chimora::FileUtils {

// A file written beside its target under the name ".<target>.XXXXXX" that becomes the target only by a rename,
// so readers see the old file or the whole new one. Destroyed before the rename, it removes itself; a save cut
// short by a kill leaves the name IsTemporaryFileOf recognises. Every failure throws std::system_error.
class TemporaryFile {
public:
    // Created with the usual mode of a new file (0644 less the umask).
    explicit TemporaryFile(const std::filesystem::path& target);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void Write(std::string_view data);
    void SetMode(mode_t mode);
    // Flushes the content to disk and closes the file; called once, before RenameTo.
    void Finish();
    // Gives the file the name target. With replace false an existing target is kept and false is returned.
    bool RenameTo(const std::filesystem::path& target, bool replace);

    // Whether fileName is the name of a temporary file made for a target named targetName.
    static bool IsTemporaryFileOf(std::string_view fileName, std::string_view targetName);

private:
    std::filesystem::path _path;
    std::string _description;
    int _fd = -1;
    bool _renamed = false;
};

} // namespace Chimora::FileUtils
