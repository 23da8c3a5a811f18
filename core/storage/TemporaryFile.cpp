// SPDX-License-Identifier: MIT
#include "TemporaryFile.h"

#include "FileSystemCalls.h"

#include <cerrno>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Chimora::FileUtils {
namespace {

// The random part is drawn only from these letters, and IsTemporaryFileOf accepts a tail made of
// nothing else, so the two stay in step through this one constant.
constexpr std::string_view NameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The same length is what IsTemporaryFileOf expects after the final dot of a temporary name.
constexpr size_t RandomPartLength = 6;

[[noreturn]] void ThrowErrno(int error, const std::string& what)
{
    throw std::system_error(error, std::generic_category(), what);
}

std::string RandomPart()
{
    // One generator per thread, seeded once, so threads making temporary files at the same time
    // need no lock.
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, NameLetters.size() - 1);
    std::string part(RandomPartLength, ' ');
    for (char& c : part)
        c = NameLetters[pick(random)];
    return part;
}

void SyncFolder(const fs::path& folder)
{
    // A folder that cannot be opened, or whose fsync fails, is passed over without an error.
    if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

TemporaryFile::TemporaryFile(const fs::path& target) : _description(target.string())
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = "." + target.filename().string() + ".";
    // For the target "cfg/settings.json" each attempt opens a name such as
    // "cfg/.settings.json.Ab3xYz". O_EXCL fails with EEXIST on a clash, which draws a new name, up
    // to 100 times; any other error ends the loop at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        _path = folder / (prefix + RandomPart());
        _fd = SystemCalls().Open(_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (_fd >= 0)
            return;
        if (errno != EEXIST)
            break;
    }
    // errno still holds the error of the last failed open.
    ThrowErrno(errno, "Could not create a temporary file beside " + _description);
}

TemporaryFile::~TemporaryFile()
{
    if (_fd >= 0)
        ::close(_fd);
    // Before a rename, such as when a write throws, the half-written file is removed.
    if (!_renamed)
        ::unlink(_path.c_str());
}

void TemporaryFile::Write(std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = SystemCalls().Write(_fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes would loop forever, so it fails as EIO.
        if (n <= 0)
            ThrowErrno(n < 0 ? errno : EIO, "Could not write " + _description);
        data.remove_prefix(static_cast<size_t>(n));
    }
}

void TemporaryFile::SetMode(mode_t mode)
{
    if (::fchmod(_fd, mode) != 0)
        ThrowErrno(errno, "Could not write " + _description);
}

void TemporaryFile::Finish()
{
    if (SystemCalls().Fsync(_fd) != 0)
        ThrowErrno(errno, "Could not write " + _description);
    const int fd = _fd;
    // _fd becomes -1 before close, so the destructor never closes it a second time, even when
    // close fails.
    _fd = -1;
    if (::close(fd) != 0)
        ThrowErrno(errno, "Could not write " + _description);
}

bool TemporaryFile::RenameTo(const fs::path& target, bool replace)
{
    // With RENAME_NOREPLACE the check for an existing target and the rename happen in one step, so
    // no file that appears in between is overwritten.
    if (SystemCalls().Rename(_path.c_str(), target.c_str(), replace ? 0 : RENAME_NOREPLACE) != 0) {
        if (!replace && errno == EEXIST)
            return false;
        ThrowErrno(errno, "Could not replace " + target.string());
    }
    _renamed = true;
    // Make the rename itself durable.
    SyncFolder(target.has_parent_path() ? target.parent_path() : fs::path("."));
    return true;
}

bool TemporaryFile::IsTemporaryFileOf(std::string_view fileName, std::string_view targetName)
{
    // "." + target + "." + the random part; a set-aside copy's temporary file names the copy, which begins
    // with the target's name and a dot too.
    const size_t prefix = 1 + targetName.size() + 1;
    // For targetName "settings.json" the prefix is 15 characters, so the name needs at least 21.
    if (fileName.size() < prefix + RandomPartLength || fileName[0] != '.' ||
        fileName.substr(1, targetName.size()) != targetName || fileName[prefix - 1] != '.')
        return false;
    const std::string_view tail = fileName.substr(fileName.size() - RandomPartLength - 1);
    return tail[0] == '.' && tail.find_first_not_of(NameLetters, 1) == std::string_view::npos;
}

} // namespace Chimora::FileUtils
