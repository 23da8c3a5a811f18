// SPDX-License-Identifier: MIT
#include "SoundCache.h"
#include "AudioTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <latch>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;
using namespace Chimora;
using namespace Chimora::AudioTest;

namespace {

// The real decoder, counted.
class SoundCacheTest : public testing::Test {
protected:
    // Counts before it decodes, so a decode that throws is counted too; the failure test's count
    // of 3 rests on this. The count is keyed by file name alone, so every loop pass in a test that
    // reuses "bell.wav" adds to the same entry.
    SoundCache::Decoder Counted()
    {
        return [this](SoundFile& file) {
            {
                // The cache may call the decoder from several threads at once, as in the
                // shared-decode test. The lock is dropped before the slow decode starts, so
                // Decodes() can still be read meanwhile.
                std::lock_guard lock(mutex);
                ++decodes[fs::path(file.Path()).filename().string()];
            }
            return SoundDecoder::Decode(file);
        };
    }

    int Decodes(const std::string& name)
    {
        std::lock_guard lock(mutex);
        // operator[] inserts a zero for a name never decoded, so asking about one gives 0 rather
        // than failing.
        return decodes[name];
    }

    std::string Tone(const std::string& name, double seconds) const
    {
        const fs::path path = home.Path() / name;
        WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, seconds, 440, 0.5);
        return path.string();
    }

    static std::shared_ptr<const DecodedSound> Get(SoundCache& cache, const std::string& path)
    {
        // Opens the path anew on every call, which is how a test makes the cache look at a file
        // that has since been written again.
        return cache.Get(*SoundFile::Open(path));
    }

    static std::shared_ptr<const DecodedSound> Prepare(SoundCache& cache, const std::string& path)
    {
        return cache.Prepare(*SoundFile::Open(path));
    }

    // One 16-bit sample per output frame, truncated the same way the cache sizes are compared: for
    // 0.1 s this is 0.1 * OutputRate frames times 2 bytes.
    static size_t Bytes(double seconds) { return static_cast<size_t>(seconds * OutputRate) * sizeof(int16_t); }

    Support::TempHome home;
    std::mutex mutex;
    std::map<std::string, int> decodes;
};

TEST_F(SoundCacheTest, DecodesAFileOnceUntilItIsWrittenAgain)
{
    // A budget of one second holds either version of the bell, so the second decode below comes
    // from the file changing and not from eviction.
    SoundCache cache(Bytes(1), Counted());
    const std::string path = Tone("bell.wav", 0.1);
    Prepare(cache, path);
    const auto first = Get(cache, path);
    EXPECT_EQ(Get(cache, path), first);
    Prepare(cache, path);
    EXPECT_EQ(Decodes("bell.wav"), 1);
    EXPECT_EQ(cache.Bytes(), Bytes(0.1));

    // Longer than before, so the file's size differs too.
    Tone("bell.wav", 0.2); // the same name, another sound
    const auto second = Get(cache, path);
    EXPECT_EQ(Decodes("bell.wav"), 2);
    EXPECT_EQ(second->samples.size(), Bytes(0.2) / sizeof(int16_t));
    EXPECT_EQ(cache.Bytes(), Bytes(0.2));                           // the old version is gone
    // The old samples were dropped from the cache's count, but the shared pointer held here keeps
    // them alive and unchanged.
    EXPECT_EQ(first->samples.size(), Bytes(0.1) / sizeof(int16_t)); // and still whole for whoever holds it
}

// Another sound of the same size put in the file's place, with the old file's times copied onto it (touch -r), is
// another version of the file: written over it in place, or renamed over it.
TEST_F(SoundCacheTest, AFileReplacedWithItsSizeAndTimesIsDecodedAgain)
{
    struct Case {
        const char* name;
        bool rename;
    };
    for (const Case& replacement : {Case{"written in place", false}, Case{"renamed over", true}}) {
        SCOPED_TRACE(replacement.name);
        SoundCache cache(Bytes(1), Counted());
        const std::string path = Tone("bell.wav", 0.1);
        // The decode map outlives each loop pass, so the count is taken relative to this pass's
        // start.
        const int decodesBefore = Decodes("bell.wav");
        const auto first = Get(cache, path);
        struct stat old {};
        ASSERT_EQ(::stat(path.c_str(), &old), 0);

        const fs::path other = home.Path() / "other.wav";
        WriteTone(other, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.1, 880, 0.5);
        // The size must match, or the cache could tell the files apart by size alone.
        ASSERT_EQ(fs::file_size(other), fs::file_size(path));
        if (replacement.rename)
            fs::rename(other, path);
        else
            fs::copy_file(other, path, fs::copy_options::overwrite_existing);
        // Puts back the old access and modification times, so size and times all match the first
        // version. The expected second decode shows the cache notices the change some other way.
        const timespec times[2] = {old.st_atim, old.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

        const auto second = Get(cache, path);
        EXPECT_EQ(Decodes("bell.wav"), decodesBefore + 2);
        EXPECT_NE(second->samples, first->samples);
    }
}

// A budget of 30 s lets the rendered tune be kept. The latch releases all eight threads together,
// and half call Prepare before Get, so both entry points race for the same file.
TEST_F(SoundCacheTest, ThreadsAskingAtOnceShareOneDecode)
{
    SoundCache cache(Bytes(30), Counted());
    const fs::path midi = home.Path() / "tune.midi"; // slow to render, so the requests overlap
    Support::WriteMidi(midi);
    constexpr int Threads = 8;
    std::latch start(Threads);
    std::vector<std::shared_ptr<const DecodedSound>> got(Threads);
    std::vector<std::thread> threads;
    for (int i = 0; i < Threads; ++i)
        threads.emplace_back([&, i] {
            // Opened before the latch, so that only the cache calls overlap.
            const auto file = SoundFile::Open(midi.string());
            start.arrive_and_wait();
            if (i % 2)
                cache.Prepare(*file);
            got[i] = cache.Get(*file);
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(Decodes("tune.midi"), 1);
    for (const auto& sound : got)
        EXPECT_EQ(sound, got[0]);
}

TEST_F(SoundCacheTest, KeepsTheMostRecentlyUsedWithinItsSize)
{
    // Room for exactly two 0.1 s sounds. After a, b, a, c, b is the least recently used and goes.
    // Asking for b again then pushes out a, since a was touched before c.
    SoundCache cache(Bytes(0.2), Counted());
    const std::string a = Tone("a.wav", 0.1), b = Tone("b.wav", 0.1), c = Tone("c.wav", 0.1);
    Get(cache, a);
    Get(cache, b);
    Get(cache, a); // a is now the more recent
    Get(cache, c); // b goes
    EXPECT_EQ(cache.Bytes(), Bytes(0.2));
    Get(cache, a);
    Get(cache, c);
    EXPECT_EQ(Decodes("a.wav"), 1);
    EXPECT_EQ(Decodes("c.wav"), 1);
    Get(cache, b);
    EXPECT_EQ(Decodes("b.wav"), 2);

    // Larger than the whole cache: played, not kept, and nothing else is pushed out for it.
    const std::string large = Tone("large.wav", 0.3);
    // 0.3 s exceeds the whole 0.2 s budget, so each Get decodes it again and the two sounds kept
    // stay in place.
    EXPECT_EQ(Get(cache, large)->samples.size(), Bytes(0.3) / sizeof(int16_t));
    Get(cache, large);
    EXPECT_EQ(Decodes("large.wav"), 2);
    EXPECT_EQ(cache.Bytes(), Bytes(0.2));
    Get(cache, b);
    EXPECT_EQ(Decodes("b.wav"), 2);
}

TEST_F(SoundCacheTest, AFailureIsReportedEveryTimeAndNotKept)
{
    SoundCache cache(Bytes(1), Counted());
    const fs::path path = home.Path() / "notes.wav";
    Support::WriteFile(path, "not a sound, only words\n");
    const auto file = SoundFile::Open(path.string());
    // Prepare swallows the error, yet still counts one decode; each Get below tries again and
    // throws, giving 3 in all.
    cache.Prepare(*file); // quietly
    EXPECT_THROW(cache.Get(*file), std::runtime_error);
    EXPECT_THROW(cache.Get(*file), std::runtime_error);
    EXPECT_EQ(Decodes("notes.wav"), 3);
    EXPECT_EQ(cache.Bytes(), 0u);
    EXPECT_FALSE(FileStamp::Of(home.Path().string())); // a folder is no sound file
}

} // namespace
