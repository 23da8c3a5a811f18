// SPDX-License-Identifier: MIT
#pragma once

#include <SFML/Audio/SoundFileReader.hpp>

#include <sndfile.h>

#include <vector>

namespace Chimora {

// Decodes, through libsndfile, every container it knows: WAV, AIFF, FLAC, Ogg Vorbis, Opus (also in .oga
// files), MP3 and more. libsndfile checks a header against the file's real size before it trusts it, which
// SFML's own readers do not. read() returns fewer samples than asked when the file ends early.
class SndFileReader final : public sf::SoundFileReader {
public:
    static bool check(sf::InputStream& stream);

    SndFileReader() = default;
    ~SndFileReader() override;
    SndFileReader(const SndFileReader&) = delete;
    SndFileReader& operator=(const SndFileReader&) = delete;

    bool open(sf::InputStream& stream, Info& info) override;
    void seek(sf::Uint64 sampleOffset) override;
    sf::Uint64 read(sf::Int16* samples, sf::Uint64 maxCount) override;

private:
    SNDFILE* _file = nullptr;
    unsigned int _channels = 0;
    sf::Uint64 _sampleCount = 0;
    sf::Uint64 _position = 0;
    std::vector<float> _block;
};

} // namespace Chimora
