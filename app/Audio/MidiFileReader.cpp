// SPDX-License-Identifier: MIT
#include "MidiFileReader.h"

#include <SFML/System/Err.hpp>
#include <SFML/System/InputStream.hpp>
#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

namespace Chimora {
namespace {

constexpr int SampleRate = 44100;
constexpr int Channels = 2;
constexpr int BlockFrames = 1024;
// Past these the file is not an alert sound: stop rather than fill the memory.
constexpr sf::Int64 MaxFileBytes = 16 << 20;
constexpr size_t MaxSamples = size_t{5} * 60 * SampleRate * Channels;
// Notes ring on after the last event; render until they fall silent, up to this much.
constexpr size_t MaxTailSamples = size_t{3} * SampleRate * Channels;
// Below half a step of 16-bit output at FluidSynth's own level: a piece that never rises above it is silent.
constexpr float SilenceLevel = 0.5f / 32768;
// About -1 dBFS, where recorded alert sounds usually peak.
constexpr float TargetPeak = 0.9f;

// FluidSynth keeps process-wide state (its one-time set-up, the log callbacks) that its documentation does
// not promise is safe to create from several threads at once; MIDI renders are rare, so they take turns.
std::mutex RenderMutex;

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

bool ReadWhole(sf::InputStream& stream, std::vector<char>& bytes)
{
    const sf::Int64 size = stream.getSize();
    if (size <= 0 || size > MaxFileBytes || stream.seek(0) != 0)
        return false;
    bytes.resize(static_cast<size_t>(size));
    return stream.read(bytes.data(), size) == size;
}

} // namespace

bool MidiFileReader::check(sf::InputStream& stream)
{
    char magic[4] = {};
    return stream.read(magic, sizeof magic) == sizeof magic && std::memcmp(magic, "MThd", sizeof magic) == 0;
}

bool MidiFileReader::open(sf::InputStream& stream, Info& info)
{
    std::vector<char> file;
    if (!ReadWhole(stream, file)) {
        sf::err() << "Failed to read MIDI file" << std::endl;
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

    // Rendered as floats: the level is set once the whole piece is known (and FluidSynth's own 16-bit output
    // is dithered, so even its silence is noise).
    constexpr size_t BlockSamples = size_t{BlockFrames} * Channels;
    // In blocks rather than one vector: a long piece would otherwise need one allocation of twice its size.
    std::deque<std::array<float, BlockSamples>> rendered;
    auto renderBlock = [&] {
        float* block = rendered.emplace_back().data();
        fluid_synth_write_float(synth.get(), BlockFrames, block, 0, Channels, block, 1, Channels);
        float peak = 0;
        for (const float* sample = block; sample != block + BlockSamples; ++sample)
            peak = std::max(peak, std::abs(*sample));
        return peak;
    };
    // The player reports the end only once every voice has died away, seconds after the last event; the
    // piece itself ends at its last tick (known after the first block, when the player has read the file).
    auto eventsLeft = [&] {
        return fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING &&
               fluid_player_get_current_tick(player.get()) < fluid_player_get_total_ticks(player.get());
    };
    float peak = renderBlock();
    while (eventsLeft() && rendered.size() * BlockSamples < MaxSamples)
        peak = std::max(peak, renderBlock());
    if (peak < SilenceLevel) {
        sf::err() << "Failed to read MIDI file (it plays no notes)" << std::endl;
        return false;
    }
    // The last notes and the reverb ring on; stop where they have faded by 60 dB, as a listener hears it.
    for (size_t tail = 0; tail < MaxTailSamples; tail += BlockSamples) {
        const float blockPeak = renderBlock();
        if (blockPeak < peak / 1000)
            break;
        peak = std::max(peak, blockPeak);
    }

    // A MIDI file has no level of its own, and FluidSynth's default gain leaves room for a full orchestra:
    // a single instrument would sound far quieter than any recorded alert. Bring the peak to that of a
    // normalised recording.
    const float scale = TargetPeak / peak * 32767.0f;
    _samples.resize(rendered.size() * BlockSamples);
    auto out = _samples.begin();
    for (const auto& block : rendered)
        out = std::transform(block.begin(), block.end(), out, [scale](float sample) {
            return static_cast<sf::Int16>(std::lrint(std::clamp(sample * scale, -32768.0f, 32767.0f)));
        });

    info.sampleCount = _samples.size();
    info.channelCount = Channels;
    info.sampleRate = SampleRate;
    return true;
}

void MidiFileReader::seek(sf::Uint64 sampleOffset)
{
    _position = std::min<sf::Uint64>(sampleOffset, _samples.size());
}

sf::Uint64 MidiFileReader::read(sf::Int16* samples, sf::Uint64 maxCount)
{
    const sf::Uint64 count = std::min<sf::Uint64>(maxCount, _samples.size() - _position);
    std::copy_n(_samples.begin() + static_cast<std::ptrdiff_t>(_position), count, samples);
    _position += count;
    return count;
}

} // namespace Chimora
