// SPDX-License-Identifier: MIT
#pragma once

#include "SoundItem.h"

#include <string>
#include <vector>

// The sound files the alert editor offers: the user's own and, when asked, those that come with the system.
// Folders are walked afresh on every call.
namespace Chimora::AppUtils {

// The application data folder joined with "Sounds"; created with its parents when it does not exist.
std::string GetUserSoundsPath();

// Every file under folder and its subfolders named *.wav, *.oga, *.mp3, *.flac or *.midi (letter case
// ignored), grouped by pattern in that order. A folder or subfolder that cannot be listed throws
// std::filesystem::filesystem_error. Linked folders are followed, each folder entered once.
std::vector<SoundItem> LoadSoundFilesFromDirectory(const std::string& folder, bool isSystemSound);

// The sounds/ folder of $XDG_DATA_HOME (~/.local/share) and
// of every $XDG_DATA_DIRS entry that has one (the desktop's sound themes live in /usr/share/sounds).
std::vector<SoundItem> ReadSystemSounds();

// User sounds first, then system sounds, each group by Name in the user's collation (apple, Banana, cherry).
std::vector<SoundItem> ReadAllSounds(bool includeSystemSounds);

} // namespace Chimora::AppUtils
