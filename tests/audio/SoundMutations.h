// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

// Damaged sound files made from valid ones, for the decoder's tests and for scripts/fuzz. Free of gtest so
// the fuzz program can use it too.
namespace Chimora::SoundMutations {

struct Sample {
    std::string name; // "<valid file>-<mutation>-<index>"
    std::string extension;
    std::string bytes;
};

// One short sound in each format the program plays (WAV integer and float, AIFF, FLAC, Ogg Vorbis, Opus,
// MP3, MIDI), written with libsndfile in folder; returns the files.
std::vector<std::filesystem::path> WriteValidSounds(const std::filesystem::path& folder);

// count damaged files drawn from the valid ones by a generator seeded with seed: cut short, bytes flipped,
// header size fields set near 4 GiB, the WAV "fmt " chunk removed, or several of these at once. The same
// seed gives the same files.
std::vector<Sample> Generate(const std::vector<std::filesystem::path>& validFiles, size_t count, unsigned seed);

// A WAV of 24 bytes: RIFF header and a 4-byte data chunk, no "fmt " chunk.
std::string WavWithoutFormatChunk();
// A 13 KB 16-bit mono WAV whose RIFF and data sizes claim 4 GiB.
std::string WavClaimingFourGiB();

} // namespace Chimora::SoundMutations
