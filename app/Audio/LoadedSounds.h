// SPDX-License-Identifier: MIT
#pragma once

#include "SoundFile.h"

#include <SFML/Audio/SoundBuffer.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Chimora {

// The loaded sound (samples handed to the audio device) of each file while anything plays or holds it, so that
// every play of one file shares one copy, however long the file and however often it is started. Nothing is
// kept here: a sound goes when its last play does.
class LoadedSounds {
public:
    using Buffer = std::shared_ptr<const sf::SoundBuffer>;

    // That version of the file's sound, if something still holds it.
    Buffer Find(const std::string& path, const FileStamp& stamp);
    // Offers a sound just loaded for that version of the file; returns the one to play, which is an equal one
    // loaded meanwhile on another thread if there is one.
    Buffer Share(const std::string& path, const FileStamp& stamp, Buffer loaded);
    // How many loaded sounds are held, and their bytes of samples.
    size_t Count();
    size_t Bytes();

private:
    struct Entry {
        FileStamp stamp;
        std::weak_ptr<const sf::SoundBuffer> buffer;
        size_t bytes = 0;
    };
    // The caller holds _mutex.
    void ForgetReleased();

    std::mutex _mutex;
    std::unordered_map<std::string, Entry> _entries;
};

} // namespace Chimora
