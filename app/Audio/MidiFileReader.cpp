// SPDX-License-Identifier: MIT
#include "MidiFileReader.h"

#include "MidiTiming.h"

#include <SFML/System/Err.hpp>
#include <SFML/System/InputStream.hpp>
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>

namespace Chimora {
namespace {

constexpr int SampleRate = 44100;
constexpr int Channels = 2;
// Past this the file is not an alert sound: refuse it rather than read it.
constexpr sf::Int64 MaxFileBytes = 16 << 20;
constexpr size_t MaxSamples = size_t{SampleRate} * Channels * 60 * 10;
// Notes ring on after the last event; render until they fall silent, up to this much.
constexpr size_t MaxTailSamples = size_t{3} * SampleRate * Channels;
// Below half a step of 16-bit output at FluidSynth's own level: a piece that never rises above it is silent.
constexpr float SilenceLevel = 0.5f / 32768;
// About -1 dBFS, where recorded alert sounds usually peak.
constexpr float TargetPeak = 0.9f;
// Enough for any tune an alert plays; a file that asks for more notes at once loses its oldest, which keeps the
// cost of a block bounded.
constexpr int Polyphony = 64;

// FluidSynth keeps process-wide state (its one-time set-up, the log callbacks) that its documentation does
// not promise is safe to create from several threads at once; MIDI renders are rare, so they take turns.
std::mutex RenderMutex;
thread_local const std::atomic<bool>* Cancelled = nullptr;

struct SettingsDeleter {
    void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
};
struct PlayerDeleter {
    void operator()(fluid_player_t* player) const { delete_fluid_player(player); }
};

std::string FindSoundFont(fluid_settings_t* settings)
{
    std::string candidates[] = {"", "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
                                "/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
    char* configured = nullptr;
    if (fluid_settings_dupstr(settings, "synth.default-soundfont", &configured) == FLUID_OK && configured) {
        candidates[0] = configured;
        fluid_free(configured);
    }
    for (const auto& path : candidates) {
        std::error_code error;
        if (!path.empty() && std::filesystem::is_regular_file(path, error))
            return path;
    }
    return {};
}

// The whole file, vetted; throws std::runtime_error saying why it cannot be played.
std::vector<char> ReadVetted(sf::InputStream& stream)
{
    const sf::Int64 size = stream.getSize();
    if (size > MaxFileBytes)
        throw std::runtime_error("The file cannot be played: it is larger than any MIDI tune");
    std::vector<char> bytes(static_cast<size_t>(std::max<sf::Int64>(size, 0)));
    if (size <= 0 || stream.seek(0) != 0 || stream.read(bytes.data(), size) != size)
        throw std::runtime_error("The file cannot be decoded: it cannot be read");
    std::chrono::duration<double> length{};
    try {
        length = MidiTiming::Length(std::string_view(bytes.data(), bytes.size()));
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string("The file cannot be decoded: ") + e.what());
    }
    if (length > MidiFileReader::MaxLength)
        throw std::runtime_error("The file cannot be played: it is longer than ten minutes");
    return bytes;
}

std::chrono::nanoseconds ThreadTime()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

bool MidiFileReader::check(sf::InputStream& stream)
{
    char magic[4] = {};
    return stream.read(magic, sizeof magic) == sizeof magic && std::memcmp(magic, "MThd", sizeof magic) == 0;
}

void MidiFileReader::Vet(sf::InputStream& stream)
{
    ReadVetted(stream);
}

void MidiFileReader::WatchCancel(const std::atomic<bool>* cancelled)
{
    Cancelled = cancelled;
}

bool MidiFileReader::open(sf::InputStream& stream, Info& info)
{
    const auto startTime = ThreadTime();
    std::vector<char> file;
    try {
        file = ReadVetted(stream);
    } catch (const std::runtime_error& e) {
        sf::err() << e.what() << std::endl;
        return false;
    }

    std::lock_guard lock(RenderMutex);
    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    if (!settings)
        return false;
    fluid_settings_setnum(settings.get(), "synth.sample-rate", SampleRate);
    fluid_settings_setstr(settings.get(), "player.timing-source", "sample");
    fluid_settings_setint(settings.get(), "synth.lock-memory", 0);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    fluid_settings_setint(settings.get(), "synth.polyphony", Polyphony);

    const std::string soundFont = FindSoundFont(settings.get());
    if (soundFont.empty()) {
        sf::err() << "Failed to play MIDI file (no General MIDI sound font is installed)" << std::endl;
        return false;
    }
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
    if (!synth || fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED) {
        sf::err() << "Failed to load the sound font " << soundFont << std::endl;
        return false;
    }
    std::unique_ptr<fluid_player_t, PlayerDeleter> player(new_fluid_player(synth.get()));
    if (!player || fluid_player_add_mem(player.get(), file.data(), file.size()) != FLUID_OK ||
        fluid_player_play(player.get()) != FLUID_OK) {
        sf::err() << "Failed to read MIDI file" << std::endl;
        return false;
    }

    // Rendered as floats, stored as 16-bit samples at the level of the loudest sound so far (FluidSynth's own
    // 16-bit output is dithered, so even its silence is noise); the level of the whole is set at the end.
    float peak = 0;
    std::array<float, BlockSamples> rendered{};
    auto renderBlock = [&] {
        fluid_synth_write_float(synth.get(), BlockSamples / Channels, rendered.data(), 0, Channels, rendered.data(), 1,
                                Channels);
        float blockPeak = 0;
        for (float sample : rendered)
            blockPeak = std::max(blockPeak, std::abs(sample));
        peak = std::max(peak, blockPeak);
        const float scale = peak > 0 ? 32767.0f / peak : 0.0f;
        auto& block = _blocks.emplace_back();
        std::transform(rendered.begin(), rendered.end(), block.begin(),
                       [scale](float sample) { return static_cast<sf::Int16>(std::lrint(sample * scale)); });
        _scales.push_back(peak);
        return blockPeak;
    };
    // Why a render stops before its end, if it does.
    auto stopped = [&]() -> const char* {
        if (Cancelled && Cancelled->load())
            return "Failed to read MIDI file (the render was cancelled)";
        if (ThreadTime() - startTime > RenderBudget)
            return "Failed to read MIDI file (it takes too long to render)";
        return nullptr;
    };
    // The player reports the end only once every voice has died away, seconds after the last event; the
    // piece itself ends at its last tick (known after the first block, when the player has read the file).
    auto eventsLeft = [&] {
        return fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING &&
               fluid_player_get_current_tick(player.get()) < fluid_player_get_total_ticks(player.get());
    };
    renderBlock();
    while (eventsLeft()) {
        if (_blocks.size() * BlockSamples >= MaxSamples) {
            sf::err() << "The file cannot be played: it is longer than ten minutes" << std::endl;
            return false;
        }
        if (const char* reason = stopped()) {
            sf::err() << reason << std::endl;
            return false;
        }
        renderBlock();
    }
    if (peak < SilenceLevel) {
        sf::err() << "Failed to read MIDI file (it plays no notes)" << std::endl;
        return false;
    }
    // The last notes and the reverb ring on; stop where they have faded by 60 dB, as a listener hears it.
    for (size_t tail = 0; tail < MaxTailSamples && _blocks.size() * BlockSamples < MaxSamples; tail += BlockSamples) {
        if (const char* reason = stopped()) {
            sf::err() << reason << std::endl;
            return false;
        }
        const float loudest = peak;
        if (renderBlock() < loudest / 1000)
            break;
    }

    // A MIDI file has no level of its own, and FluidSynth's default gain leaves room for a full orchestra:
    // a single instrument would sound far quieter than any recorded alert. Bring the peak to that of a
    // normalised recording: each block's factor takes it from the level it was stored at to that one.
    for (float& scale : _scales)
        scale = scale / peak * TargetPeak;
    _sampleCount = _blocks.size() * BlockSamples;
    info.sampleCount = _sampleCount;
    info.channelCount = Channels;
    info.sampleRate = SampleRate;
    return true;
}

void MidiFileReader::seek(sf::Uint64 sampleOffset)
{
    // Only forward: the blocks behind have been let go. SFML only seeks to the start, before it reads.
    _position = std::clamp<sf::Uint64>(sampleOffset, _position, _sampleCount);
}

sf::Uint64 MidiFileReader::read(sf::Int16* samples, sf::Uint64 maxCount)
{
    sf::Uint64 done = 0;
    while (done < maxCount && _position < _sampleCount) {
        const auto index = static_cast<size_t>(_position / BlockSamples);
        for (; _firstBlock < index; ++_firstBlock)
            _blocks.pop_front();
        const float scale = _scales[index];
        const auto offset = static_cast<size_t>(_position % BlockSamples);
        const auto count = static_cast<size_t>(std::min<sf::Uint64>(BlockSamples - offset, maxCount - done));
        const auto from = _blocks.front().begin() + static_cast<std::ptrdiff_t>(offset);
        std::transform(from, from + static_cast<std::ptrdiff_t>(count), samples + done,
                       [scale](sf::Int16 sample) { return static_cast<sf::Int16>(std::lrint(sample * scale)); });
        done += count;
        _position += count;
    }
    return done;
}

} // namespace Chimora
