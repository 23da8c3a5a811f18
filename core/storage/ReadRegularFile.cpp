// SPDX-License-Identifier: MIT
#include "ReadRegularFile.h"

#include "FileSystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Chimora::FileUtils {
namespace {

struct ClosedOnExit {
    int fd;
    ~ClosedOnExit() { ::close(fd); }
};

[[noreturn]] void ThrowErrno(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

std::optional<std::string> ReadRegularFile(const fs::path& path, size_t maxSize)
{
    const int fd = SystemCalls().Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        ThrowErrno("Could not open " + path.string());
    }
    const ClosedOnExit closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        ThrowErrno("Could not read " + path.string());
    if (!S_ISREG(info.st_mode))
        throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                                path.string() + " is not a regular file");
    // The size may change while it is read; the limit holds for what is read, not for what fstat said.
    auto tooLarge = [&] {
        return std::system_error(std::make_error_code(std::errc::file_too_large),
                                 path.string() + " is larger than " + std::to_string(maxSize) + " bytes");
    };
    if (static_cast<uintmax_t>(info.st_size) > maxSize)
        throw tooLarge();
    // One byte more than fstat said tells a file that grew meanwhile; the slack is zeroed once, here.
    std::string text(static_cast<size_t>(info.st_size) + 1 + ReadSlack, '\0');
    size_t length = 0;
    for (;;) {
        if (length + ReadSlack == text.size()) {
            if (length > maxSize)
                throw tooLarge();
            text.resize(std::min(maxSize + 1, length * 2 + 4096) + ReadSlack);
        }
        const ssize_t n = ::read(fd, text.data() + length, text.size() - ReadSlack - length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowErrno("Could not read " + path.string());
        if (n == 0)
            break;
        length += static_cast<size_t>(n);
    }
    if (length > maxSize)
        throw tooLarge();
    // Shrinking keeps the capacity, so the zeroed slack stays behind the text.
    text.resize(length);
    return text;
}

std::string ReadAllText(const fs::path& path)
{
    // Configuration files are small; the cap only guards against a device or a runaway file in their place.
    constexpr size_t Limit = 16 * 1024 * 1024;
    auto text = ReadRegularFile(path, Limit);
    if (!text)
        throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory),
                                "Could not open " + path.string());
    return std::move(*text);
}

} // namespace Chimora::FileUtils
