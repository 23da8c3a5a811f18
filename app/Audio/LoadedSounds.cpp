// SPDX-License-Identifier: MIT
#include "LoadedSounds.h"

namespace Chimora {

// A stamp that differs means the file changed since this sound was loaded, so null is returned;
// lock() also yields null once every play has let the sound go.
LoadedSounds::Buffer LoadedSounds::Find(const std::string& path, const FileStamp& stamp)
{
    std::lock_guard lock(_mutex);
    const auto found = _entries.find(path);
    if (found == _entries.end() || found->second.stamp != stamp)
        return nullptr;
    return found->second.buffer.lock();
}

LoadedSounds::Buffer LoadedSounds::Share(const std::string& path, const FileStamp& stamp, Buffer loaded)
{
    std::lock_guard lock(_mutex);
    // Entries whose sound has been released are dropped first, so the map holds only sounds still
    // in use.
    ForgetReleased();
    auto& entry = _entries[path];
    // Two threads may load one file at once: the first to share wins, and a later caller plays
    // that sound while its own copy is let go.
    if (entry.stamp == stamp)
        if (auto shared = entry.buffer.lock())
            return shared;
    entry.stamp = stamp;
    entry.buffer = loaded;
    // Samples are 16-bit, so 88200 samples take 176400 bytes.
    entry.bytes = loaded->getSampleCount() * sizeof(sf::Int16);
    return loaded;
}

size_t LoadedSounds::Count()
{
    std::lock_guard lock(_mutex);
    ForgetReleased();
    return _entries.size();
}

size_t LoadedSounds::Bytes()
{
    std::lock_guard lock(_mutex);
    ForgetReleased();
    size_t bytes = 0;
    for (const auto& [path, entry] : _entries)
        bytes += entry.bytes;
    return bytes;
}

void LoadedSounds::ForgetReleased()
{
    // A weak pointer expires when the last play holding the sound ends.
    std::erase_if(_entries, [](const auto& entry) { return entry.second.buffer.expired(); });
}

} // namespace Chimora
