// SPDX-License-Identifier: MIT
#pragma once

#include <SFML/Audio/SoundFileReader.hpp>

#include <vector>

namespace Chimora {

// Plays Standard MIDI Files by rendering them with FluidSynth through the system's General MIDI sound font
// (Debian's default-GM alternative). The whole piece is rendered when the file is opened: SFML needs the
// length up front, and a MIDI file only has one once it has been played through.
class MidiFileReader final : public sf::SoundFileReader {
public:
    static bool check(sf::InputStream& stream);

    bool open(sf::InputStream& stream, Info& info) override;
    void seek(sf::Uint64 sampleOffset) override;
    sf::Uint64 read(sf::Int16* samples, sf::Uint64 maxCount) override;

private:
    std::vector<sf::Int16> _samples;
    sf::Uint64 _position = 0;
};

} // namespace Chimora
