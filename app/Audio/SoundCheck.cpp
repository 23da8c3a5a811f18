// SPDX-License-Identifier: MIT
#include "SoundCheck.h"

#include "SoundDecoder.h"

#include <exception>

namespace Chimora::SoundCheck {

std::string WhyUnplayable(const std::string& path)
{
    // An empty result means playable. The message of any std::exception becomes the reason, and
    // other throws propagate.
    try {
        const DecodedSound sound = SoundDecoder::Decode(path);
        return sound.samples.empty() ? "The file holds no sound" : std::string();
    } catch (const std::exception& failure) {
        return failure.what();
    }
}

} // namespace Chimora::SoundCheck
