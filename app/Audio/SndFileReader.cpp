// SPDX-License-Identifier: MIT
#include "SndFileReader.h"

#include <SFML/System/Err.hpp>
#include <SFML/System/InputStream.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace Chimora {
namespace {

// These callbacks let libsndfile read an sf::InputStream passed as its user data.
sf_count_t StreamLength(void* stream)
{
    return static_cast<sf::InputStream*>(stream)->getSize();
}

sf_count_t StreamSeek(sf_count_t offset, int whence, void* data)
{
    auto* stream = static_cast<sf::InputStream*>(data);
    sf_count_t base = 0;
    // SEEK_SET keeps base 0. The result is SFML's new position, or -1 on failure.
    if (whence == SEEK_CUR)
        base = stream->tell();
    else if (whence == SEEK_END)
        base = stream->getSize();
    return stream->seek(base + offset);
}

sf_count_t StreamRead(void* buffer, sf_count_t count, void* stream)
{
    // SFML returns -1 on error; clamping it to 0 makes libsndfile see the end of the data.
    return std::max<sf_count_t>(0, static_cast<sf::InputStream*>(stream)->read(buffer, count));
}

sf_count_t StreamWrite(const void*, sf_count_t, void*)
{
    // Opened for reading only, so writes report zero bytes.
    return 0;
}

sf_count_t StreamTell(void* stream)
{
    return static_cast<sf::InputStream*>(stream)->tell();
}

// The fields follow SF_VIRTUAL_IO's order: length, seek, read, write, tell.
SF_VIRTUAL_IO StreamIo = {StreamLength, StreamSeek, StreamRead, StreamWrite, StreamTell};

SNDFILE* OpenStream(sf::InputStream& stream, SF_INFO& info)
{
    // For reading, libsndfile expects a zeroed SF_INFO and fills it in.
    info = {};
    return sf_open_virtual(&StreamIo, SFM_READ, &info, &stream);
}

sf::Int16 ToInt16(float sample)
{
    // Example: 1.0 gives 32767 and -1.0 gives -32767. Out-of-range values such as 1.5 are clamped
    // first, and lrint rounds to the nearest value.
    return static_cast<sf::Int16>(std::lrint(std::clamp(sample * 32767.0f, -32768.0f, 32767.0f)));
}

} // namespace

bool SndFileReader::check(sf::InputStream& stream)
{
    SF_INFO info;
    // Leaves the stream wherever libsndfile left it, so ReaderFor rewinds before open.
    SNDFILE* file = OpenStream(stream, info);
    if (!file)
        return false;
    sf_close(file);
    return true;
}

SndFileReader::~SndFileReader()
{
    if (_file)
        sf_close(_file);
}

bool SndFileReader::open(sf::InputStream& stream, Info& info)
{
    SF_INFO fileInfo;
    _file = OpenStream(stream, fileInfo);
    if (!_file) {
        sf::err() << "Failed to decode sound file (" << sf_strerror(nullptr) << ")" << std::endl;
        return false;
    }
    // SFML sizes its buffer from the count before it reads, so a stream of unknown length cannot load.
    if (fileInfo.frames <= 0 || fileInfo.frames == SF_COUNT_MAX || fileInfo.channels <= 0 || fileInfo.samplerate <= 0) {
        sf::err() << "Failed to decode sound file (no length, channels or sample rate)" << std::endl;
        return false;
    }
    _channels = static_cast<unsigned int>(fileInfo.channels);
    // Counts interleaved samples: 1000 frames of stereo give 2000.
    _sampleCount = static_cast<sf::Uint64>(fileInfo.frames) * _channels;
    info.sampleCount = _sampleCount;
    info.channelCount = _channels;
    info.sampleRate = static_cast<unsigned int>(fileInfo.samplerate);
    return true;
}

void SndFileReader::seek(sf::Uint64 sampleOffset)
{
    // Rounds down to a frame and stops at the end. Offset 5 in stereo gives 4, which is frame 2.
    _position = std::min(sampleOffset - sampleOffset % _channels, _sampleCount);
    sf_seek(_file, static_cast<sf_count_t>(_position / _channels), SEEK_SET);
}

sf::Uint64 SndFileReader::read(sf::Int16* samples, sf::Uint64 maxCount)
{
    // Floats for every encoding: libsndfile scales integer files to [-1, 1], and its own float-to-short
    // path would leave float files unscaled.
    constexpr sf::Uint64 BlockFrames = 4096;
    _block.resize(BlockFrames * _channels);
    // Whole frames only, and never past the end. maxCount 7 in stereo asks for 6.
    const sf::Uint64 wanted = std::min(maxCount - maxCount % _channels, _sampleCount - _position);
    sf::Uint64 done = 0;
    while (done < wanted) {
        const sf::Uint64 frames = std::min(BlockFrames, (wanted - done) / _channels);
        const sf_count_t got = sf_readf_float(_file, _block.data(), static_cast<sf_count_t>(frames));
        // End of data or an error: fewer samples are returned.
        if (got <= 0)
            break;
        const auto count = static_cast<sf::Uint64>(got) * _channels;
        std::transform(_block.begin(), _block.begin() + static_cast<std::ptrdiff_t>(count), samples + done, ToInt16);
        done += count;
    }
    // A file may hold less than its header promised: what was read is all there is.
    _position += done;
    return done;
}

} // namespace Chimora
