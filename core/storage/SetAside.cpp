// SPDX-License-Identifier: MIT
#include "SetAside.h"

#include "FileSystemCalls.h"
#include "TemporaryFile.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Chimora::FileUtils {
namespace {

constexpr size_t BufferSize = 64 * 1024;

class ReadOnlyFile {
public:
    // Opens without blocking and without following a link at the last step when noFollow is set.
    ReadOnlyFile(const fs::path& path, bool noFollow)
        : _fd(SystemCalls().Open(path.c_str(),
                                 O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0), 0))
    {
    }
    ~ReadOnlyFile()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    int Fd() const { return _fd; }
    bool IsRegular(struct stat& info) const { return _fd >= 0 && ::fstat(_fd, &info) == 0 && S_ISREG(info.st_mode); }

    // Up to buffer.size() bytes; fewer only at the end of the file.
    size_t Read(std::vector<char>& buffer, const std::string& what) const
    {
        size_t length = 0;
        while (length < buffer.size()) {
            const ssize_t n = ::read(_fd, buffer.data() + length, buffer.size() - length);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw std::system_error(errno, std::generic_category(), "Could not read " + what);
            if (n == 0)
                break;
            length += static_cast<size_t>(n);
        }
        return length;
    }

private:
    int _fd;
};

bool SameContent(const ReadOnlyFile& file, const fs::path& copyPath, const std::string& what)
{
    const ReadOnlyFile copy(copyPath, true);
    struct stat info {};
    if (!copy.IsRegular(info) || ::lseek(file.Fd(), 0, SEEK_SET) != 0)
        return false;
    std::vector<char> a(BufferSize), b(BufferSize);
    for (;;) {
        const size_t n = file.Read(a, what);
        const size_t m = copy.Read(b, copyPath.string());
        if (n != m || !std::equal(a.begin(), a.begin() + n, b.begin()))
            return false;
        if (n < a.size())
            return true;
    }
}

// An earlier copy of the same damaged content, so that reading one damaged file again and again keeps one copy.
std::optional<fs::path> FindEqualCopy(const ReadOnlyFile& file, const struct stat& info, const fs::path& path)
{
    const std::string prefix = path.filename().string() + ".unreadable-";
    std::error_code error;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path candidate = entry->path();
        if (candidate.filename().string().rfind(prefix, 0) != 0 || !entry->is_regular_file(error) ||
            entry->file_size(error) != static_cast<uintmax_t>(info.st_size) || error) {
            error.clear();
            continue;
        }
        if (SameContent(file, candidate, path.string()))
            return candidate;
    }
    return std::nullopt;
}

std::string Stamp(std::chrono::system_clock::time_point now)
{
    const std::time_t raw = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&raw, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

} // namespace

std::optional<fs::path> SetAside(const fs::path& path, std::chrono::system_clock::time_point now)
{
    const ReadOnlyFile file(path, false);
    if (file.Fd() < 0) {
        const int error = errno;
        // A link that leads nowhere readable is replaced by the next save while its target stays untouched.
        if (struct stat link{}; error == ENOENT || (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)))
            return std::nullopt;
        throw std::system_error(error, std::generic_category(), "Could not open " + path.string());
    }
    // A FIFO, a device or a folder holds nothing of the user's that a copy could keep.
    struct stat info {};
    if (!file.IsRegular(info))
        return std::nullopt;
    if (auto copy = FindEqualCopy(file, info, path))
        return copy;

    const std::string base = path.string() + ".unreadable-" + Stamp(now);
    TemporaryFile copy{fs::path(base)};
    if (::lseek(file.Fd(), 0, SEEK_SET) != 0)
        throw std::system_error(errno, std::generic_category(), "Could not read " + path.string());
    std::vector<char> buffer(BufferSize);
    for (;;) {
        const size_t n = file.Read(buffer, path.string());
        copy.Write(std::string_view(buffer.data(), n));
        if (n < buffer.size())
            break;
    }
    // The copy holds what the original held, so it is as private as the original was.
    copy.SetMode(info.st_mode & 0777);
    copy.Finish();
    for (int n = 1; n <= 1000; ++n) {
        fs::path name = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        if (copy.RenameTo(name, false))
            return name;
    }
    throw std::system_error(std::make_error_code(std::errc::file_exists), "Could not name a copy of " + path.string());
}

} // namespace Chimora::FileUtils
