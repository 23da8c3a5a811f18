/*
 * Keeps one replaceable, process-wide sound player. Play copies its pointer under the lock and
 * calls it outside, so SetPlayer never waits for playback and a replaced player outlives any call
 * in progress.
 */
#include "SoundOutput.h"

#include <memory>
#include <mutex>

namespace Chimora::SoundOutput {
namespace {
std::mutex PlayerMutex;
std::shared_ptr<const Player> Current;
} // namespace

void SetPlayer(Player player)
{
    std::lock_guard lock(PlayerMutex);
    Current = player ? std::make_shared<const Player>(std::move(player)) : nullptr;
}

bool Play(const std::string& path, int32_t volume)
{
    std::shared_ptr<const Player> player;
    {
        std::lock_guard lock(PlayerMutex);
        player = Current;
    }
    // With no player set, or after SetPlayer with an empty one, Play returns false.
    return player && (*player)(path, volume);
}

} // namespace Chimora::SoundOutput
