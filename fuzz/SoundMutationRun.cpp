// SPDX-License-Identifier: MIT
// Decodes damaged sound files made from valid ones and fails on a crash (the sanitizer ends the run), a
// single allocation over the ceiling or a call slower than the limit. Not a libFuzzer target: the files are
// drawn from a fixed seed so that a failure can be replayed.
//
//   sound_mutation_run [count=1000] [seed=1]
#include "SoundDecoder.h"
#include "SoundMutations.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

// Declared weak so that a build without a sanitizer runtime still links; the address is then null,
// and it is tested before it is called.
extern "C" __attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                                               void (*)(const volatile void*));

namespace fs = std::filesystem;
using namespace Chimora;

namespace {

// The largest single allocation seen since the last reset. It is atomic because the hook runs on
// whichever thread allocates.
std::atomic<size_t> Largest{0};

void OnAllocation(const volatile void*, size_t size)
{
    size_t seen = Largest.load(std::memory_order_relaxed);
    // Raises Largest only to a bigger size. A failed compare_exchange_weak reloads seen, so the
    // loop ends once this size is stored or another thread has stored a larger one.
    while (size > seen && !Largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

// Frees are ignored because the ceiling applies to one allocation, not to the total held.
void OnFree(const volatile void*) {}

// 64 MiB: 64 shifted left by 20.
constexpr size_t AllocationCeiling = size_t{64} << 20;
constexpr auto TimeLimit = std::chrono::seconds(2);

} // namespace

int main(int argc, char** argv)
{
    // strtoul gives 0 for text with no digits, so a bad count runs no samples at all.
    const size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1;
    // True only when the symbol exists and the install reports success. Otherwise the ceiling is
    // not checked and the summary reports the size as not measured.
    const bool hooked = __sanitizer_install_malloc_and_free_hooks &&
                        __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnFree) != 0;

    // mkdtemp rewrites the XXXXXX in place, so the name must be a writable array and not a string
    // literal.
    char folderName[] = "/tmp/chimora-sounds-XXXXXX";
    if (!::mkdtemp(folderName)) {
        std::perror("mkdtemp");
        return 2;
    }
    const fs::path folder(folderName);
    // Valid sounds are written to a subfolder first. Generate derives count damaged samples from
    // them, so the same seed gives the same files.
    const auto samples = SoundMutations::Generate(SoundMutations::WriteValidSounds(folder / "valid"), count, seed);

    size_t decoded = 0;
    size_t faults = 0;
    auto slowest = std::chrono::steady_clock::duration::zero();
    std::string slowestName;
    size_t largest = 0;
    for (const auto& sample : samples) {
        const fs::path path = folder / (sample.name + sample.extension);
        std::ofstream(path, std::ios::binary)
            .write(sample.bytes.data(), static_cast<std::streamsize>(sample.bytes.size()));
        // Reset after the sample is written, so the measured size covers the decode alone.
        Largest = 0;
        const auto start = std::chrono::steady_clock::now();
        // A runtime_error counts as a refusal. Any other exception leaves main and ends the run.
        try {
            SoundDecoder::Decode(path.string());
            ++decoded;
        } catch (const std::runtime_error&) {
        }
        const auto took = std::chrono::steady_clock::now() - start;
        if (took > slowest) {
            slowest = took;
            slowestName = sample.name;
        }
        largest = std::max(largest, Largest.load());
        // A failing sample's file stays on disk for replay. Every other file is removed.
        if (took > TimeLimit || (hooked && Largest > AllocationCeiling)) {
            ++faults;
            std::fprintf(stderr, "%s: %.2f s, largest allocation %zu bytes (kept)\n", path.c_str(),
                         std::chrono::duration<double>(took).count(), Largest.load());
            continue;
        }
        fs::remove(path);
    }
    std::printf("%zu damaged sound files: %zu decoded, %zu refused; slowest call %.3f s (%s), largest allocation "
                "%s\n",
                samples.size(), decoded, samples.size() - decoded, std::chrono::duration<double>(slowest).count(),
                slowestName.c_str(),
                hooked ? (std::to_string(largest) + " bytes").c_str() : "not measured (no sanitizer)");
    // The folder is removed only when no sample failed, so kept files survive.
    if (faults == 0)
        fs::remove_all(folder);
    return faults == 0 ? 0 : 1;
}
