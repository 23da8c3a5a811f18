// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace Chimora {

// One selectable sound file, or the no-sound entry of the alert editor (empty path and name, IsEmptySound).
struct SoundItem {
    std::string FullPath;
    // The path below the folder the file was found under, subfolders included.
    std::string Name;
    bool IsSystemSound = false;
    bool IsEmptySound = false;

    // The location tag shown beside the name: "SYSTEM" or "USER", on its own background colour.
    std::string LocationName() const;
    std::string ColorHex() const;
    // The two lines the list shows: the file's name without its extension, and the folder it is in below the
    // folder it was found under (empty at the top).
    std::string DisplayName() const;
    std::string Folder() const;

    bool operator==(const SoundItem&) const = default;
};

} // namespace Chimora
