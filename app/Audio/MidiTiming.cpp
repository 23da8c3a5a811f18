// SPDX-License-Identifier: MIT
#include "MidiTiming.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>

namespace Chimora::MidiTiming {
namespace {

// A cursor over the bytes; every read is bounded and gives nullopt or false at the end rather than
// reading past it.
class Reader {
public:
    explicit Reader(std::string_view bytes) : _bytes(bytes) {}

    bool AtEnd() const { return _at >= _bytes.size(); }
    std::optional<uint32_t> Byte()
    {
        if (AtEnd())
            return std::nullopt;
        return static_cast<uint8_t>(_bytes[_at++]);
    }
    std::optional<uint32_t> Big(int count)
    {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            const auto byte = Byte();
            if (!byte)
                return std::nullopt;
            // Big-endian: the bytes 00 00 01 E0 give 480.
            value = value << 8 | *byte;
        }
        return value;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    std::optional<uint32_t> Variable()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = Byte();
            if (!byte)
                return std::nullopt;
            // The bytes 81 00 give 1, then 1 << 7 | 0 = 128; a clear top bit ends the number.
            value = value << 7 | (*byte & 0x7F);
            if (!(*byte & 0x80))
                return value;
        }
        // A fifth byte with its top bit set is malformed.
        return std::nullopt;
    }
    bool Skip(uint64_t count)
    {
        // Compared with what remains, so _at + count cannot overflow.
        if (count > _bytes.size() - _at)
            return false;
        _at += count;
        return true;
    }
    std::string_view Take(uint64_t count)
    {
        // Clamped to what remains; callers spot a truncated chunk by comparing the size they got.
        count = std::min<uint64_t>(count, _bytes.size() - _at);
        const auto part = _bytes.substr(_at, count);
        _at += count;
        return part;
    }

private:
    std::string_view _bytes;
    size_t _at = 0;
};

// The tick of the track's last event; tempo changes are noted as they come.
uint64_t ReadTrack(Reader track, std::map<uint64_t, uint32_t>& tempos)
{
    uint64_t tick = 0;
    uint64_t last = 0;
    // Zero means no status has been seen yet, so a data byte cannot continue one.
    uint32_t status = 0;
    while (!track.AtEnd()) {
        const auto delta = track.Variable();
        auto first = track.Byte();
        if (!delta || !first)
            break;
        tick += *delta;
        if (*first < 0x80) {
            // Running status: the byte is the first data byte of another message like the last one.
            if (!status)
                break;
            // The data byte already read was the first, so only one more is skipped for two-byte
            // messages, and none for 0xC0 and 0xD0, which have one.
            if (!track.Skip(((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 0 : 1))
                break;
        } else if (*first < 0xF0) {
            status = *first;
            if (!track.Skip(((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 1 : 2))
                break;
        } else if (*first == 0xF0 || *first == 0xF7) {
            // A system-exclusive message carries its own length before its data.
            const auto length = track.Variable();
            if (!length || !track.Skip(*length))
                break;
        } else if (*first == 0xFF) {
            const auto type = track.Byte();
            const auto length = type ? track.Variable() : std::nullopt;
            if (!length)
                break;
            const auto data = track.Take(*length);
            if (data.size() < *length)
                break;
            // The tempo event holds microseconds a quarter note; a later track with a tempo at the
            // same tick overwrites it.
            if (*type == 0x51 && data.size() == 3)
                tempos[tick] =
                    static_cast<uint32_t>(static_cast<uint8_t>(data[0]) << 16 | static_cast<uint8_t>(data[1]) << 8 |
                                          static_cast<uint8_t>(data[2]));
            // Meta events count as events, and 0x2F ends the track even when bytes follow.
            last = tick;
            if (*type == 0x2F)
                break;
            continue;
        } else {
            break; // real-time and common messages have no place in a file
        }
        last = tick;
    }
    return last;
}

} // namespace

std::chrono::duration<double> Length(std::string_view file)
{
    Reader reader(file);
    const auto magic = reader.Big(4);
    const auto headerLength = reader.Big(4);
    // The first chunk must be the header ("MThd", as MidiFileReader::check compares), at least six
    // bytes long: format, track count and division.
    if (!magic || *magic != 0x4D546864 || !headerLength || *headerLength < 6)
        throw std::runtime_error("it has no MIDI header");
    // Read from its own slice, so a longer header's extra bytes are skipped.
    Reader header(reader.Take(*headerLength));
    header.Big(2); // the format: every track is played, whatever it says
    const auto trackCount = header.Big(2);
    const auto division = header.Big(2);
    if (!trackCount || *trackCount == 0 || !division || *division == 0)
        throw std::runtime_error("its MIDI header names no tracks or no time unit");

    std::map<uint64_t, uint32_t> tempos;
    // Tracks play together, so the piece ends at the latest last tick of any track.
    uint64_t end = 0;
    bool anyTrack = false;
    // Only track chunks count towards trackCount; the loop also ends when the bytes run out, so
    // fewer chunks than announced are accepted.
    for (uint32_t track = 0; track < *trackCount && !reader.AtEnd();) {
        const auto type = reader.Big(4);
        const auto length = reader.Big(4);
        if (!type || !length)
            break;
        const auto body = reader.Take(*length);
        if (*type != 0x4D54726B) // another kind of chunk: skipped, as the format allows
            continue;
        anyTrack = true;
        end = std::max(end, ReadTrack(Reader(body), tempos));
        ++track;
    }
    if (!anyTrack)
        throw std::runtime_error("it holds no MIDI track");

    // The high byte 0xE7 reads as -25, giving 25 frames a second; with 40 ticks a frame, 5000
    // ticks last 5 s.
    if (*division & 0x8000) {
        // Frames a second and ticks a frame: a fixed time per tick, whatever the tempo.
        const int framesPerSecond = -static_cast<int8_t>(*division >> 8);
        const int ticksPerFrame = static_cast<int>(*division & 0xFF);
        if (framesPerSecond <= 0 || ticksPerFrame <= 0)
            throw std::runtime_error("its MIDI header names no time unit");
        return std::chrono::duration<double>(static_cast<double>(end) / (framesPerSecond * ticksPerFrame));
    }
    double seconds = 0;
    uint64_t tick = 0;
    uint32_t tempo = 500'000; // microseconds a quarter note until a file says otherwise
    for (const auto& [at, next] : tempos) {
        // A tempo set at or after the last tick changes nothing heard.
        if (at >= end)
            break;
        // With division 480 and the default tempo, 960 ticks last 960 × 0.5 / 480 = 1 s.
        seconds += static_cast<double>(at - tick) * tempo / 1e6 / *division;
        tick = at;
        tempo = next;
    }
    seconds += static_cast<double>(end - tick) * tempo / 1e6 / *division;
    return std::chrono::duration<double>(seconds);
}

} // namespace Chimora::MidiTiming
