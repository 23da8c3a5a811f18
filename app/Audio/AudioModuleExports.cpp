// SPDX-License-Identifier: MIT
#include "AudioModuleExports.h"

#include "AudioUtils.h"

bool ChimoraPlayAudio(const std::string& path, int32_t volume)
{
    return Chimora::AudioUtils::PlayAudio(path, volume);
}

void ChimoraPrepareAudio(const std::string& path)
{
    Chimora::AudioUtils::PrepareAudio(path);
}

void ChimoraShutdownAudio()
{
    Chimora::AudioUtils::Shutdown();
}
