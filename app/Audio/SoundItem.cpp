// SPDX-License-Identifier: MIT
#include "SoundItem.h"

#include <filesystem>

namespace Chimora {

std::string SoundItem::LocationName() const
{
    return IsSystemSound ? "SYSTEM" : "USER";
}

std::string SoundItem::ColorHex() const
{
    return IsSystemSound ? "#505792" : "#925078";
}

std::string SoundItem::DisplayName() const
{
    // Folders and the last extension are dropped: "chimes/bell.wav" gives "bell".
    return std::filesystem::path(Name).stem().string();
}

std::string SoundItem::Folder() const
{
    // "chimes/bell.wav" gives "chimes"; "bell.wav" gives an empty string.
    return std::filesystem::path(Name).parent_path().string();
}

} // namespace Chimora
