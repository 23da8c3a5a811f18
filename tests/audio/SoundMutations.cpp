// SPDX-License-Identifier: MIT
#include "SoundMutations.h"

#include "TestSupport.h"

#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Chimora::SoundMutations {
namespace {

// One file to write: a stem for its name, its extension, the libsndfile format bits joining
// container and encoding, and the rate and channel count given to sf_open.
struct Format {
    const char* name;
    const char* extension;
    int format;
    int rate;
    int channels;
};

constexpr Format Formats[] = {
    {"wav16", ".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1},
    {"wav24", ".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 8000, 2},
    {"wavfloat", ".wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 8000, 1},
    {"aiff", ".aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 8000, 1},
    {"flac", ".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 1},
    {"vorbis", ".oga", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 8000, 1},
    {"opus", ".oga", SF_FORMAT_OGG | SF_FORMAT_OPUS, 8000, 1},
    {"mp3", ".mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 8000, 1},
};

// Writes a tenth of a second of a 440 Hz sine at half of full scale.
void WriteTone(const fs::path& path, const Format& format)
{
    SF_INFO info{};
    info.samplerate = format.rate;
    info.channels = format.channels;
    info.format = format.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error("cannot write " + path.string() + ": " + sf_strerror(nullptr));
    // rate / 10 * channels interleaved items: 800 for a mono entry, and 1600 for "wav24", which is
    // still 800 frames.
    std::vector<float> samples(static_cast<size_t>(format.rate / 10 * format.channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / format.rate));
    sf_write_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Least significant byte first; bytes that would land past the end are dropped, so nothing is ever
// appended to a short string.
void PutLittle32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4 && at + i < bytes.size(); ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Uniform in [0, below); an empty range gives 0 instead of a draw over the whole size_t range.
size_t Pick(std::mt19937& random, size_t below)
{
    return below == 0 ? 0 : std::uniform_int_distribution<size_t>(0, below - 1)(random);
}

void Truncate(std::string& bytes, std::mt19937& random)
{
    // Mostly inside the header, where readers decide what to allocate.
    const size_t end = Pick(random, 2) ? std::min<size_t>(bytes.size(), 128) : bytes.size();
    // The new length is below end, so a non-empty file always loses at least its last byte; cut
    // within the header, a 900-byte file keeps 0 to 127 bytes.
    bytes.resize(Pick(random, end));
}

void FlipBytes(std::string& bytes, std::mt19937& random)
{
    const size_t span = Pick(random, 2) ? std::min<size_t>(bytes.size(), 96) : bytes.size();
    // Changes 1 to 8 bytes, each XORed with 1 to 255 and never 0, so each chosen byte changes
    // unless it is picked twice; an empty file gives span 0 and no flips.
    for (size_t n = 1 + Pick(random, 8); n > 0 && span > 0; --n)
        bytes[Pick(random, span)] ^= static_cast<char>(1 + Pick(random, 255));
}

// Sets a 4-byte field near 4 GiB: the sizes of RIFF chunks when there are any, else any field in the header.
void HugeSize(std::string& bytes, std::mt19937& random)
{
    const uint32_t huge = 0xFFFFFFFFu - static_cast<uint32_t>(Pick(random, 64));
    std::vector<size_t> fields;
    // Each match in the first 4096 bytes counts, and the field taken is the four bytes after the
    // tag; files without these tags use the fallback below.
    for (const char* id : {"RIFF", "data", "fmt ", "FORM", "SSND", "COMM"})
        for (size_t at = bytes.find(id); at != std::string::npos && at < 4096; at = bytes.find(id, at + 1))
            fields.push_back(at + 4);
    // Also taken one time in four; an empty file gives offset 0, where PutLittle32 writes nothing.
    if (fields.empty() || Pick(random, 4) == 0)
        fields.assign({Pick(random, std::min<size_t>(bytes.size(), 64))});
    PutLittle32(bytes, fields[Pick(random, fields.size())], huge);
}

// Removes the first "fmt " chunk: its 8-byte tag and length plus the stated length, e.g. 8 + 16 =
// 24 bytes.
void DropFormatChunk(std::string& bytes, std::mt19937& random)
{
    const size_t at = bytes.find("fmt ");
    if (at == std::string::npos || at + 8 > bytes.size()) {
        // No such chunk: cut a piece out of the header instead.
        const size_t from = Pick(random, std::min<size_t>(bytes.size(), 64));
        bytes.erase(from, 1 + Pick(random, 32));
        return;
    }
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + at + 4, 4);
    // Clamped to the end, so a stated length past it, such as one set by an earlier "huge",
    // removes everything from the tag on.
    bytes.erase(at, std::min<size_t>(bytes.size() - at, size_t{8} + length));
}

using Mutation = void (*)(std::string&, std::mt19937&);
constexpr std::pair<const char*, Mutation> Mutations[] = {
    {"cut", Truncate}, {"flip", FlipBytes}, {"huge", HugeSize}, {"nofmt", DropFormatChunk}};

} // namespace

std::vector<fs::path> WriteValidSounds(const fs::path& folder)
{
    fs::create_directories(folder);
    std::vector<fs::path> files;
    for (const auto& format : Formats) {
        files.push_back(folder / (std::string(format.name) + format.extension));
        WriteTone(files.back(), format);
    }
    files.push_back(folder / "piano.midi");
    Support::WriteMidi(files.back());
    return files;
}

std::vector<Sample> Generate(const std::vector<fs::path>& validFiles, size_t count, unsigned seed)
{
    std::vector<std::string> valid;
    for (const auto& file : validFiles)
        valid.push_back(ReadAll(file));
    // All draws come from this one generator in a fixed order, so the seed fixes every sample.
    std::mt19937 random(seed);
    std::vector<Sample> samples;
    for (size_t i = 0; i < count; ++i) {
        const size_t source = Pick(random, valid.size());
        Sample sample{validFiles[source].stem().string(), validFiles[source].extension().string(), valid[source]};
        // One mutation most of the time, now and then two or three on top of each other.
        for (size_t n = Pick(random, 4) == 0 ? 2 + Pick(random, 2) : 1; n > 0; --n) {
            const auto& [name, mutate] = Mutations[Pick(random, std::size(Mutations))];
            mutate(sample.bytes, random);
            sample.name += std::string("-") + name;
        }
        // The index keeps names apart when one source draws the same mutations twice, giving e.g.
        // "flac-huge-nofmt-12".
        sample.name += "-" + std::to_string(i);
        samples.push_back(std::move(sample));
    }
    return samples;
}

std::string WavWithoutFormatChunk()
{
    // The length is given because the literal holds NUL bytes that would end a C string early.
    return std::string("RIFF\x10\0\0\0WAVEdata\x04\0\0\0\x01\x02\x03\x04", 24);
}

std::string WavClaimingFourGiB()
{
    std::string bytes("RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\0\0\0\0", 44);
    // Adds 16-bit little-endian sine samples at 8000 per second until 13 * 1024 = 13312 bytes,
    // i.e. (13312 - 44) / 2 = 6634 samples after the header.
    for (size_t i = 0; bytes.size() < 13 * 1024; ++i) {
        const auto sample =
            static_cast<int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / 8000));
        bytes += static_cast<char>(sample & 0xFF);
        bytes += static_cast<char>((sample >> 8) & 0xFF);
    }
    // Set after the data is appended, overwriting the zero size placeholders after the "RIFF" and
    // "data" tags.
    PutLittle32(bytes, 4, 0xFFFFFFF8u);
    PutLittle32(bytes, 40, 0xFFFFFFF0u);
    return bytes;
}

} // namespace Chimora::SoundMutations
