// SPDX-License-Identifier: MIT
#include "SoundDecoder.h"

#include "LibraryMessages.h"
#include "MidiFileReader.h"
#include "SndFileReader.h"
#include "SoundFile.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace Chimora {
namespace {

std::runtime_error Failure(const std::string& what)
{
    const std::string libraryMessage = LibraryMessages::FirstLine();
    // Appends the library's first message line when there is one, as "what (message)".
    return std::runtime_error(libraryMessage.empty() ? what : what + " (" + libraryMessage + ")");
}

// rendered: the reader has made every sample by the time it is open, so its count can be trusted.
std::unique_ptr<sf::SoundFileReader> ReaderFor(sf::InputStream& stream, bool& rendered)
{
    std::unique_ptr<sf::SoundFileReader> reader;
    rendered = false;
    // libsndfile is tried first; MIDI only after a successful rewind.
    if (SndFileReader::check(stream)) {
        reader = std::make_unique<SndFileReader>();
    } else if (stream.seek(0) == 0 && MidiFileReader::check(stream)) {
        reader = std::make_unique<MidiFileReader>();
        rendered = true;
    }
    // Both checks read the stream, so it is rewound for open. A failed rewind gives null, which is
    // reported as no known format.
    if (stream.seek(0) != 0)
        return nullptr;
    return reader;
}

} // namespace

DecodedSound SoundDecoder::Decode(const std::string& path)
{
    const auto file = SoundFile::Open(path);
    if (!file)
        throw Failure("The file cannot be decoded: it cannot be opened");
    return Decode(*file);
}

DecodedSound SoundDecoder::Decode(sf::InputStream& stream)
{
    if (stream.seek(0) != 0)
        throw Failure("The file cannot be decoded: it cannot be read");
    bool rendered = false;
    const auto reader = ReaderFor(stream, rendered);
    if (!reader)
        throw Failure("The file cannot be decoded: it is in no format known here");
    sf::SoundFileReader::Info info{};
    if (!reader->open(stream, info))
        throw Failure("The file cannot be decoded");
    if (info.channelCount == 0 || info.channelCount > MaxChannels || info.sampleRate == 0)
        throw Failure("The file cannot be decoded: it has " + std::to_string(info.channelCount) + " channels at " +
                      std::to_string(info.sampleRate) + " Hz");
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(MaxLength).count();
    // Example: 44100 Hz stereo allows 88200 samples per second of MaxLength, capped at MaxSamples.
    const sf::Uint64 limit =
        std::min<sf::Uint64>(MaxSamples, sf::Uint64{info.sampleRate} * info.channelCount * seconds);
    if (info.sampleCount > limit)
        throw Failure("The file cannot be played: it is longer than ten minutes");

    DecodedSound sound;
    sound.channels = info.channelCount;
    sound.sampleRate = info.sampleRate;
    // A header may promise more than the file holds: reserve a little and grow with what really decodes.
    const size_t block = 65536 - 65536 % info.channelCount;
    // A rendered count is trusted, so all of it is reserved; others reserve at most 16 blocks.
    sound.samples.reserve(rendered ? info.sampleCount : std::min<size_t>(info.sampleCount, 16 * block));
    while (sound.samples.size() < info.sampleCount) {
        const size_t before = sound.samples.size();
        sound.samples.resize(before + std::min<size_t>(block, info.sampleCount - before));
        const auto got = reader->read(sound.samples.data() + before, sound.samples.size() - before);
        // Shrinks to what was read. A read of 0 ends the loop, even below the header's count.
        sound.samples.resize(before + got);
        if (got == 0)
            break;
    }
    // Drops a trailing partial frame.
    sound.samples.resize(sound.samples.size() - sound.samples.size() % sound.channels);
    if (sound.samples.empty())
        throw Failure("The file cannot be decoded: it holds no sound");
    return sound;
}

} // namespace Chimora
