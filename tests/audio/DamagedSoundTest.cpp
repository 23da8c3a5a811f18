// SPDX-License-Identifier: MIT
#include "AudioTestSupport.h"
#include "AudioUtils.h"
#include "SoundDecoder.h"
#include "SoundMutations.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>

namespace fs = std::filesystem;
using namespace Chimora;
using namespace std::chrono_literals;

// The sanitizers' allocator calls these hooks on every allocation; without a sanitizer there is none.
extern "C" __attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                                               void (*)(const volatile void*));

namespace {

// Holds the largest size the hook has seen since the last reset. It is atomic because the hook
// runs on whichever thread allocates, including decoder threads.
std::atomic<size_t> LargestAllocation{0};

void OnAllocation(const volatile void*, size_t size)
{
    size_t seen = LargestAllocation.load(std::memory_order_relaxed);
    // On failure compare_exchange_weak reloads seen, so the loop ends once the store succeeds or
    // size is no longer larger. For example, with seen at 100, concurrent sizes of 200 and 300 end
    // at 300 in either order.
    while (size > seen && !LargestAllocation.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

// The install call takes both hooks, and only allocation sizes matter here.
void OnFree(const volatile void*) {}

// The largest single allocation made while decoding path, or nullopt without a sanitizer to tell.
std::optional<size_t> LargestAllocationDecoding(const fs::path& path, std::optional<DecodedSound>& decoded,
                                                std::string& failure)
{
    // The static installs the hooks once per process. Without a sanitizer the weak symbol is null,
    // so hooked is false. A nonzero return means the hooks took.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks &&
                               __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnFree) != 0;
    // The reset scopes the maximum to this decode. Allocations by other threads during it count
    // too.
    LargestAllocation = 0;
    try {
        decoded = SoundDecoder::Decode(path.string());
    } catch (const std::runtime_error& e) {
        // Clearing the value keeps a failed decode from leaving an earlier result behind for the
        // caller to read.
        decoded.reset();
        failure = e.what();
    }
    return hooked ? std::optional<size_t>(LargestAllocation.load()) : std::nullopt;
}

// What a short sound may need at most, with room for the libraries' own tables (a sound font, codebooks).
constexpr size_t AllocationCeiling = size_t{64} << 20;

class DamagedSoundTest : public testing::Test {
protected:
    Support::TempHome home;
    Support::CapturedLog log;
};

TEST_F(DamagedSoundTest, SeededSampleDecodesOrFailsWithoutCrashOrLargeAllocation)
{
    // Every unmutated sound must decode first, or mutating it would test nothing.
    const auto valid = SoundMutations::WriteValidSounds(home.Path() / "valid");
    for (const auto& file : valid) {
        std::optional<DecodedSound> decoded;
        std::string failure;
        LargestAllocationDecoding(file, decoded, failure);
        EXPECT_TRUE(decoded) << file << ": " << failure;
    }

    size_t refused = 0;
    for (const auto& sample : SoundMutations::Generate(valid, 200, 20261217)) {
        const fs::path path = home.Path() / (sample.name + sample.extension);
        Support::WriteFile(path, sample.bytes);
        std::optional<DecodedSound> decoded;
        std::string failure;
        const auto largest = LargestAllocationDecoding(path, decoded, failure);
        if (largest) {
            // Only checked when the hooks are installed, so a build without a sanitizer still
            // checks the outcomes.
            EXPECT_LE(*largest, AllocationCeiling) << sample.name;
        }
        if (!decoded) {
            ++refused;
            // Only runtime_error is caught. A refusal must carry the decoder's own wording, and
            // any other exception escapes and fails the test.
            EXPECT_NE(failure.find("The file cannot be"), std::string::npos) << sample.name << ": " << failure;
            continue;
        }
        EXPECT_GT(decoded->samples.size(), 0u) << sample.name;
        // Samples are interleaved, so their count must be a whole number of frames.
        EXPECT_EQ(decoded->samples.size() % decoded->channels, 0u) << sample.name;
        EXPECT_LE(decoded->samples.size(), SoundDecoder::MaxSamples) << sample.name;
        // Files that decoded are removed, while refused ones stay in the temporary home.
        fs::remove(path);
    }
    // Both outcomes occur: a sample that all failed or all passed would test little.
    EXPECT_GT(refused, 20u);
    // Below 200 means at least one mutated sample decoded.
    EXPECT_LT(refused, 200u);
}

TEST_F(DamagedSoundTest, WavWithoutFormatChunkIsRefused)
{
    const fs::path path = home.Path() / "nofmt.wav";
    Support::WriteFile(path, SoundMutations::WavWithoutFormatChunk());
    // Pinning the size to 24 bytes makes sure the file is the mutation the name says.
    ASSERT_EQ(fs::file_size(path), 24u);
    EXPECT_FALSE(AudioUtils::PlayAudio(path.string(), 100));
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Failed to play audio file: " + path.string());
    // The log line names only the path; the reason is in the entry's exception text.
    EXPECT_NE(entries[0].exception.find("cannot be decoded"), std::string::npos) << entries[0].exception;
}

TEST_F(DamagedSoundTest, WavClaimingFourGiBDecodesOnlyWhatItHolds)
{
    const fs::path path = home.Path() / "claims.wav";
    Support::WriteFile(path, SoundMutations::WavClaimingFourGiB());
    std::optional<DecodedSound> decoded;
    std::string failure;
    const auto largest = LargestAllocationDecoding(path, decoded, failure);
    if (largest) {
        // One MiB is far below what the header claims, so the buffer must follow the bytes
        // present.
        EXPECT_LE(*largest, size_t{1} << 20);
    }
    ASSERT_TRUE(decoded) << failure;
    // The bounds work out to (13·1024 − 44)/2 = 6634 at most and more than 6000 samples.
    EXPECT_LE(decoded->samples.size(), (13 * 1024 - 44) / 2);
    EXPECT_GT(decoded->samples.size(), 6000u);
}

TEST_F(DamagedSoundTest, SoundsLongerThanTenMinutesAreRefused)
{
    struct Case {
        int seconds;
        int channels;
        bool plays;
    };
    // Silence compresses to almost nothing in FLAC: a small file with a long playing time.
    for (const auto& c : {Case{600, 1, true}, Case{601, 1, false}, Case{601, 2, false}}) {
        const fs::path path = home.Path() / ("long-" + std::to_string(c.seconds) + ".flac");
        SF_INFO info{};
        info.samplerate = 8000;
        info.channels = c.channels;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        // One second of zeros for every channel. Each loop writes 8000 frames, which is one second
        // at 8000 Hz.
        const std::vector<short> second(8000 * static_cast<size_t>(c.channels));
        for (int s = 0; s < c.seconds; ++s)
            sf_writef_short(file, second.data(), 8000);
        sf_close(file);

        std::optional<DecodedSound> decoded;
        std::string failure;
        LargestAllocationDecoding(path, decoded, failure);
        // 600 s is 4,800,000 mono frames and decodes. One second more is refused, whether mono or
        // stereo.
        EXPECT_EQ(decoded.has_value(), c.plays) << c.seconds << " s: " << failure;
        if (!c.plays) {
            EXPECT_NE(failure.find("longer than ten minutes"), std::string::npos) << failure;
        }
    }
}

} // namespace
