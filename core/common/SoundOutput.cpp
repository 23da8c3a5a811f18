// SPDX-License-Identifier: MIT
#include "SoundOutput.h"

#include "HandlerSlot.h"

namespace Chimora::SoundOutput {
namespace {
HandlerSlot<Player> CurrentPlayer;
} // namespace

void SetPlayer(Player player)
{
    CurrentPlayer.Set(std::move(player));
}

bool Play(const std::string& path, int32_t volume)
{
    const auto player = CurrentPlayer.Get();
    return player && (*player)(path, volume);
}

} // namespace Chimora::SoundOutput
