// SPDX-License-Identifier: MIT
#pragma once

#include <SFML/System/InputStream.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Chimora {

// Which version of which file a decoded sound came from. A file written again, or another file renamed into its
// place (even one of the same size with its time copied by touch -r), differs in one of these: the change time
// and the inode cannot be set back by hand.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modified = 0; // nanoseconds
    int64_t changed = 0;  // nanoseconds
    auto operator<=>(const FileStamp&) const = default;

    // The version of the regular file at path now; none when there is none. Opens it as SoundFile does.
    static std::optional<FileStamp> Of(const std::string& path);
};

// A sound file opened once, and read only through that descriptor. It is opened without blocking and checked
// after the open, so a FIFO or device put in its place is refused at once instead of waited on; what is read is
// the file that was checked, whatever is renamed over its path meanwhile. Readers get it as an SFML stream.
class SoundFile final : public sf::InputStream {
public:
    // None when no regular file is at path (nothing there, a folder, a FIFO, a device, no permission).
    static std::unique_ptr<SoundFile> Open(const std::string& path);

    ~SoundFile() override;
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    const std::string& Path() const { return _path; }
    const FileStamp& Stamp() const { return _stamp; }
    // Whether it begins as a Standard MIDI File does; the position is left where it was.
    bool IsMidi() const;

    sf::Int64 read(void* data, sf::Int64 size) override;
    sf::Int64 seek(sf::Int64 position) override;
    sf::Int64 tell() override;
    sf::Int64 getSize() override;

private:
    SoundFile(std::string path, int fd, FileStamp stamp);

    std::string _path;
    int _fd;
    FileStamp _stamp;
    sf::Int64 _position = 0;
};

} // namespace Chimora
