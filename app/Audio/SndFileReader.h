#pragma once

#include <SFML/Audio/SoundFileReader.hpp>

#include <sndfile.h>

#include <vector>

namespace Chimora {

// Decodes, through libsndfile, the files SFML 2.5 cannot: MP3, WAV of 32- or 64-bit floats, Opus (also in
// .oga files) and the other containers libsndfile knows. Files SFML decodes itself (integer WAV, FLAC, Ogg
// Vorbis) are left to SFML's own readers, so registering this reader changes nothing for them.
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
