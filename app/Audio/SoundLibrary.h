// SPDX-License-Identifier: MIT
#pragma once

#include "SoundItem.h"

#include <optional>
#include <string>
#include <vector>

// The sound files the alert editor offers: the user's own and, when asked, those that come with the system.
// Folders are walked afresh on every call.
namespace Chimora::AppUtils {

// The application data folder joined with "Sounds"; created with its parents when it does not exist.
std::string GetUserSoundsPath();
// The same folder's path, without making it: for showing and comparing, where a data folder that cannot be
// written to must not make the caller fail.
std::string UserSoundsFolder();

// Every file under folder and its subfolders named *.wav, *.oga, *.mp3, *.flac or *.midi (letter case
// ignored), grouped by pattern in that order. A folder or subfolder that cannot be listed throws
// std::filesystem::filesystem_error. Linked folders are followed, each folder entered once.
std::vector<SoundItem> LoadSoundFilesFromDirectory(const std::string& folder, bool isSystemSound);

// The sounds/ folder of $XDG_DATA_HOME (~/.local/share) and of every $XDG_DATA_DIRS entry that has one (the
// desktop's sound themes live in /usr/share/sounds), each once, in that order.
std::vector<std::string> SystemSoundFolders();

// The sounds of SystemSoundFolders().
std::vector<SoundItem> ReadSystemSounds();

// The entry of a sound file an alert uses, named as the list would name it: below the system sound folder or
// the user sound folder it lies in, otherwise by its file name. None when no file is there.
std::optional<SoundItem> SoundForPath(const std::string& path);

// Lists the chosen sounds that sounds leaves out (a system sound while system sounds are off), each that is
// still there, in the order ReadAllSounds keeps; so an alert opens with its sounds shown as chosen.
void AddChosenSounds(std::vector<SoundItem>& sounds, const std::vector<std::string>& chosen);

// User sounds first, then system sounds, each group by Name in the user's collation (apple, Banana, cherry).
std::vector<SoundItem> ReadAllSounds(bool includeSystemSounds);

} // namespace Chimora::AppUtils
