// SPDX-License-Identifier: MIT
#include "AudioModuleExports.h"

#include "AudioUtils.h"
#include "SoundCheck.h"

// Found by the program through dlsym under this unmangled name, so each signature here must match
// the declaration the program takes its type from.
bool ChimoraPlayAudio(const std::string& path, int32_t volume)
{
    return Chimora::AudioUtils::PlayAudio(path, volume);
}

bool ChimoraPlayAudioIn(const std::string& voice, const std::string& path, int32_t volume)
{
    return Chimora::AudioUtils::PlayAudioIn(voice, path, volume);
}

void ChimoraPrepareAudio(const std::string& path)
{
    Chimora::AudioUtils::PrepareAudio(path);
}

// Stops the MIDI renderer first, then the playback worker that its results are handed to.
void ChimoraShutdownAudio()
{
    Chimora::AudioUtils::Shutdown();
}

std::string ChimoraWhyUnplayable(const std::string& path)
{
    return Chimora::SoundCheck::WhyUnplayable(path);
}
