// SPDX-License-Identifier: MIT
#include "AudioModuleExports.h"

#include "AudioUtils.h"

bool ChimoraPlayAudio(const std::string& path, int32_t volume)
{
    return Chimora::AudioUtils::PlayAudio(path, volume);
}

void ChimoraShutdownAudio()
{
    Chimora::AudioUtils::Shutdown();
}
