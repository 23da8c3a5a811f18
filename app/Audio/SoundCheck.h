// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace Chimora::SoundCheck {

// Why the player cannot play the file at path (the decoder's reason, as the user reads it), or nothing when it
// can. Decodes the whole file on the calling thread and keeps nothing of it.
std::string WhyUnplayable(const std::string& path);

} // namespace Chimora::SoundCheck
