// SPDX-License-Identifier: MIT
#include "SoundFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Chimora {
namespace {

// Joins seconds and nanoseconds into one count, so a change within the same second still alters
// the stamp: 2 s and 500 ns give 2'000'000'500.
int64_t Nanoseconds(const timespec& time)
{
    return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

std::optional<FileStamp> FileStamp::Of(const std::string& path)
{
    const auto file = SoundFile::Open(path);
    // The opened file is closed again when this returns; the stamp comes from fstat on the opened
    // descriptor, not from the path.
    return file ? std::optional<FileStamp>(file->Stamp()) : std::nullopt;
}

std::unique_ptr<SoundFile> SoundFile::Open(const std::string& path)
{
    if (path.empty())
        return nullptr;
    // O_NONBLOCK makes opening a FIFO return rather than wait for a writer, O_NOCTTY keeps a
    // terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of
    // executed children.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    // The check and the stamp are taken on the descriptor, so they describe exactly the file that
    // will be read.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    const FileStamp stamp{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino), status.st_size,
                          Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim)};
    return std::unique_ptr<SoundFile>(new SoundFile(path, fd, stamp));
}

SoundFile::SoundFile(std::string path, int fd, FileStamp stamp) : _path(std::move(path)), _fd(fd), _stamp(stamp) {}

SoundFile::~SoundFile()
{
    ::close(_fd);
}

bool SoundFile::IsMidi() const
{
    char magic[4] = {};
    // pread at offset 0 leaves _position alone; a file shorter than four bytes is not MIDI.
    return ::pread(_fd, magic, sizeof magic, 0) == sizeof magic && std::memcmp(magic, "MThd", sizeof magic) == 0;
}

sf::Int64 SoundFile::read(void* data, sf::Int64 size)
{
    // Only as far as the size it had when it was opened: a file that grows meanwhile is read as it was stamped.
    const sf::Int64 wanted = std::clamp<sf::Int64>(size, 0, _stamp.size - std::min<sf::Int64>(_position, _stamp.size));
    // With size 100, a stamped size of 1000 and _position 950, wanted is 50; at or past the end it
    // is 0.
    sf::Int64 done = 0;
    while (done < wanted) {
        const ssize_t got = ::pread(_fd, static_cast<char*>(data) + done, static_cast<size_t>(wanted - done),
                                    static_cast<off_t>(_position + done));
        // An interrupted read is simply tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return done ? done : -1;
        if (got == 0)
            break;
        done += got;
    }
    _position += done;
    return done;
}

sf::Int64 SoundFile::seek(sf::Int64 position)
{
    if (position < 0)
        return -1;
    // A seek past the end stops at the stamped size, and the position reached is returned.
    _position = std::min<sf::Int64>(position, _stamp.size);
    return _position;
}

sf::Int64 SoundFile::tell()
{
    return _position;
}

sf::Int64 SoundFile::getSize()
{
    return _stamp.size;
}

} // namespace Chimora
