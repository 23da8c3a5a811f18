// SPDX-License-Identifier: MIT
#pragma once

#include <SFML/Config.hpp>
#include <SFML/System/InputStream.hpp>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace Chimora {

// A whole sound file decoded to 16-bit samples, channels interleaved.
struct DecodedSound {
    std::vector<sf::Int16> samples;
    unsigned int channels = 0;
    unsigned int sampleRate = 0;
};

// Decodes every file the program plays: libsndfile for WAV, AIFF, FLAC, Ogg, MP3 and Opus, FluidSynth for
// MIDI. libsndfile checks each header against the file's real size, and the samples are gathered as they
// are decoded rather than allocated from what a header claims, so a damaged file costs no more than a
// sound file of its size. Throws std::runtime_error, saying why, for a file that cannot be decoded or is
// longer than any alert needs.
class SoundDecoder {
public:
    static constexpr std::chrono::minutes MaxLength{10};
    // Ten minutes of 48 kHz stereo: a file of more channels or a higher rate gets fewer minutes.
    static constexpr size_t MaxSamples = size_t{10} * 60 * 48000 * 2;
    // What OpenAL can play.
    static constexpr unsigned int MaxChannels = 8;

    // The file is opened as SoundFile opens it.
    static DecodedSound Decode(const std::string& path);
    // From the start of an opened file.
    static DecodedSound Decode(sf::InputStream& stream);
};

} // namespace Chimora
