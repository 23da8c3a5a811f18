// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

namespace Chimora::AppUtils {

// What adding a sound file to the user sound folder came to: the copy's full path, or why nothing was added.
struct ImportedSound {
    std::string Path;
    std::string Error;
};

// Says why the player cannot play the file at a path, or nothing when it can.
using PlayabilityCheck = std::function<std::string(const std::string& path)>;

// Copies a sound file the user picked into the user sound folder, so that the editor lists it. A file the
// player cannot decode, or of a kind the list does not take, is refused with the reason. An Ogg file is named
// .oga and a MIDI file .midi, as the list takes them; a name already there gets a number ("bell (2).wav").
// The copy appears whole or not at all. A file picked from the sound folder itself is not copied again.
ImportedSound ImportUserSound(const std::string& source, const PlayabilityCheck& whyUnplayable);

} // namespace Chimora::AppUtils
