// SPDX-License-Identifier: MIT
#include "LibraryMessages.h"

#include <SFML/System/Err.hpp>
#include <fluidsynth.h>

#include <streambuf>

namespace Chimora::LibraryMessages {
namespace {

// Enough for the reason of one failure; a thread that never asks (the playback worker) stays small.
constexpr size_t MaxGathered = 4096;

thread_local std::string Gathered;

// Unbuffered on purpose: every thread writes through the one sf::err() stream, and only the thread-local
// string may hold state.
class ThreadLocalBuffer : public std::streambuf {
protected:
    int_type overflow(int_type ch) override
    {
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            const char c = traits_type::to_char_type(ch);
            Add(std::string_view(&c, 1));
        }
        return traits_type::not_eof(ch);
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        Add(std::string_view(text, static_cast<size_t>(count)));
        return count;
    }
};

void FromFluidSynth(int, const char* message, void*)
{
    Add(message);
    Add("\n");
}

void Discard(int, const char*, void*) {}

} // namespace

void Install()
{
    // Never destroyed: SFML may still print while the program's statics are torn down.
    static auto* const buffer = new ThreadLocalBuffer;
    sf::err().rdbuf(buffer);

    fluid_set_log_function(FLUID_PANIC, FromFluidSynth, nullptr);
    fluid_set_log_function(FLUID_ERR, FromFluidSynth, nullptr);
    fluid_set_log_function(FLUID_WARN, Discard, nullptr);
    fluid_set_log_function(FLUID_INFO, Discard, nullptr);
    fluid_set_log_function(FLUID_DBG, Discard, nullptr);
}

void Clear()
{
    Gathered.clear();
}

std::string FirstLine()
{
    size_t start = 0;
    while (start < Gathered.size()) {
        size_t end = Gathered.find('\n', start);
        if (end == std::string::npos)
            end = Gathered.size();
        const std::string_view line = std::string_view(Gathered).substr(start, end - start);
        if (line.find_first_not_of(" \t\r") != std::string_view::npos)
            return std::string(line);
        start = end + 1;
    }
    return {};
}

void Add(std::string_view text)
{
    if (Gathered.size() < MaxGathered)
        Gathered.append(text.substr(0, MaxGathered - Gathered.size()));
}

} // namespace Chimora::LibraryMessages
