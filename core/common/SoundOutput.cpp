// SPDX-License-Identifier: MIT
#include "SoundOutput.h"

#include "HandlerSlot.h"

namespace Chimora::SoundOutput {
namespace {
// Each handler kind has its own slot. Set replaces what the slot held, and every call below reads
// its slot again, so a handler installed later is used from the next call on.
HandlerSlot<Player> CurrentPlayer;
HandlerSlot<Preparer> CurrentPreparer;
HandlerSlot<VoicePlayer> CurrentVoicePlayer;
HandlerSlot<Checker> CurrentChecker;
} // namespace

void SetPlayer(Player player)
{
    CurrentPlayer.Set(std::move(player));
}

bool Play(const std::string& path, int32_t volume)
{
    const auto player = CurrentPlayer.Get();
    // With no player installed this returns false, the same as a player that could not start the
    // sound.
    return player && (*player)(path, volume);
}

void SetVoicePlayer(VoicePlayer player)
{
    CurrentVoicePlayer.Set(std::move(player));
}

bool PlayIn(const std::string& voice, const std::string& path, int32_t volume)
{
    // If no voice player is installed, the voice name is dropped and the sound goes to the plain
    // player. It then plays beside anything already sounding instead of ending it.
    if (const auto player = CurrentVoicePlayer.Get())
        return (*player)(voice, path, volume);
    return Play(path, volume);
}

void SetPreparer(Preparer preparer)
{
    CurrentPreparer.Set(std::move(preparer));
}

void Prepare(const std::string& path)
{
    // With no preparer installed this does nothing. Nothing is reported either way.
    if (const auto preparer = CurrentPreparer.Get())
        (*preparer)(path);
}

void SetChecker(Checker checker)
{
    CurrentChecker.Set(std::move(checker));
}

std::string WhyUnplayable(const std::string& path)
{
    const auto checker = CurrentChecker.Get();
    return checker ? (*checker)(path) : std::string();
}

} // namespace Chimora::SoundOutput
