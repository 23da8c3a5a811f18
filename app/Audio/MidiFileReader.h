// SPDX-License-Identifier: MIT
#pragma once

#include <SFML/Audio/SoundFileReader.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <string>
#include <vector>

namespace Chimora {

// Plays Standard MIDI Files by rendering them with FluidSynth through the system's General MIDI sound font
// (Debian's default-GM alternative). The whole piece is rendered when the file is opened: SFML needs the
// length up front, and a MIDI file only has one once it has been played through.
//
// A render is bounded three ways, as a small file can describe hours of hundreds of notes: a piece whose events
// last longer than ten minutes is refused before any of it is rendered, one that takes more than RenderBudget of
// its thread's processor time is given up, and a thread that watches a flag (WatchCancel) gives up its render as
// soon as the flag is set.
class MidiFileReader final : public sf::SoundFileReader {
public:
    static constexpr std::chrono::minutes MaxLength{10};
    static constexpr std::chrono::seconds RenderBudget{5};

    static bool check(sf::InputStream& stream);
    // Reads the file's events (not its sound) and throws std::runtime_error, saying why, when it cannot be
    // played: no MIDI header or track, larger than any tune, or longer than ten minutes. Cheap enough for the
    // thread of a play.
    static void Vet(sf::InputStream& stream);
    // Renders on the calling thread stop at their next block once *cancelled is true; null watches nothing.
    static void WatchCancel(const std::atomic<bool>* cancelled);

    bool open(sf::InputStream& stream, Info& info) override;
    void seek(sf::Uint64 sampleOffset) override;
    sf::Uint64 read(sf::Int16* samples, sf::Uint64 maxCount) override;

private:
    static constexpr size_t BlockSamples = 2048;
    using Block = std::array<sf::Int16, BlockSamples>;

    // The rendered piece in blocks, which read() lets go of as it passes them: a long piece never needs two
    // whole copies. Each block was stored at the level of the loudest sound before it, so the quiet start of a
    // piece keeps its detail; scales brings every block to one level.
    std::deque<Block> _blocks;
    std::vector<float> _scales;
    size_t _firstBlock = 0; // the number of the block at the front of _blocks
    sf::Uint64 _sampleCount = 0;
    sf::Uint64 _position = 0;
};

} // namespace Chimora
