// SPDX-License-Identifier: MIT
#include "AudioTestSupport.h"
#include "AudioUtils.h"
#include "SoundDecoder.h"
#include "SoundFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Chimora;
using namespace Chimora::AudioTest;
using namespace std::chrono_literals;

namespace {

[[maybe_unused]] testing::Environment* const Backend = testing::AddGlobalTestEnvironment(new WaveBackend);

// Runs call on a thread of its own and tells whether it came back. One stuck opening a FIFO is let go by opening
// the other end of every FIFO in fifos, so that a fault fails the test instead of hanging it.
bool Returns(const std::function<void()>& call, const fs::path& fifos)
{
    std::atomic<bool> done = false;
    std::thread thread([&] {
        call();
        done = true;
    });
    const bool returned = Support::WaitUntil([&] { return done.load(); });
    while (!done) {
        std::vector<int> ends;
        for (const auto& entry : fs::directory_iterator(fifos))
            if (entry.is_fifo())
                ends.push_back(::open(entry.path().c_str(), O_RDWR | O_NONBLOCK));
        std::this_thread::sleep_for(10ms);
        for (int fd : ends)
            if (fd >= 0)
                ::close(fd);
    }
    thread.join();
    return returned;
}

struct EntryPoint {
    const char* name;
    std::function<void(const std::string& path)> call;
};

class FifoInPlaceOfASound : public testing::TestWithParam<EntryPoint> {
protected:
    void TearDown() override { EXPECT_TRUE(AudioUtils::WaitUntilIdle(30s)); }

    Support::TempHome home;
    Support::CapturedLog log;
};

// Nothing writes to the FIFO: an open that waits for a writer would wait for ever.
TEST_P(FifoInPlaceOfASound, IsRefusedAtOnce)
{
    const fs::path fifo = home.Path() / "bell.wav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(Returns([&] { GetParam().call(fifo.string()); }, home.Path()));
    EXPECT_TRUE(log.Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(
    EntryPoints, FifoInPlaceOfASound,
    testing::Values(
        EntryPoint{"PlayAudio", [](const std::string& path) { EXPECT_FALSE(AudioUtils::PlayAudio(path, 100)); }},
        EntryPoint{"PlayAudioIn",
                   [](const std::string& path) { EXPECT_FALSE(AudioUtils::PlayAudioIn("alert:1", path, 100)); }},
        EntryPoint{"PrepareAudio", [](const std::string& path) { AudioUtils::PrepareAudio(path); }},
        EntryPoint{"Decode",
                   [](const std::string& path) { EXPECT_THROW(SoundDecoder::Decode(path), std::runtime_error); }},
        EntryPoint{"FileStamp", [](const std::string& path) { EXPECT_FALSE(FileStamp::Of(path)); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The FIFO swapped in between a look at the path and its open: alerts readying and playing a sound while another
// program renames a FIFO and the sound over each other. Each call plays the sound, or finds no sound file; none
// waits on the FIFO.
TEST_F(FifoInPlaceOfASound, SwappedInAgainAndAgainNeverHoldsAPlay)
{
    const fs::path path = home.Path() / "bell.wav";
    const fs::path staging = home.Path() / "staging";
    // Every FIFO keeps a name here, so that a call stuck on one can be let go.
    const fs::path fifos = home.Path() / "fifos";
    fs::create_directory(fifos);
    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        for (int i = 0; !stop; ++i) {
            WriteTone(staging, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.05, 440, 0.5);
            ::rename(staging.c_str(), path.c_str());
            const fs::path fifo = fifos / std::to_string(i);
            ::mkfifo(fifo.c_str(), 0600);
            ::link(fifo.c_str(), staging.c_str());
            ::rename(staging.c_str(), path.c_str());
        }
    });
    EXPECT_TRUE(Returns(
        [&] {
            for (int i = 0; i < 300; ++i) {
                AudioUtils::PrepareAudio(path.string());
                AudioUtils::PlayAudioIn("alert:1", path.string(), 0);
            }
        },
        fifos));
    stop = true;
    swapper.join();
    for (const auto& entry : log.Entries())
        EXPECT_EQ(entry.message.find("Failed to play audio file"), std::string::npos) << entry.message;
}

} // namespace
