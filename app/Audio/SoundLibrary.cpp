// SPDX-License-Identifier: MIT
#include "SoundLibrary.h"

#include "FileUtils.h"
#include "StringUtils.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <optional>
#include <set>
#include <string_view>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace Chimora::AppUtils {
namespace {

// In the order the list groups them; "*.<extension>" each.
constexpr std::array<std::string_view, 5> SoundExtensions = {".wav", ".oga", ".mp3", ".flac", ".midi"};

constexpr char Separator = '/';

bool EndsWithIgnoringCase(std::string_view name, std::string_view ending)
{
    if (name.size() < ending.size())
        return false;
    // ending is lower case; only ASCII letters fold, as in the patterns.
    return std::equal(ending.begin(), ending.end(), name.end() - ending.size(), [](char wanted, char actual) {
        return wanted == (actual >= 'A' && actual <= 'Z' ? actual - 'A' + 'a' : actual);
    });
}

std::string WithoutTrailingSeparators(std::string folder)
{
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == Separator))
        folder.pop_back();
    return folder;
}

QCollator UserCollator()
{
    QLocale locale;
    // Under the C locale Qt compares code points, which puts every capital before every small letter. Users
    // who never chose a language still expect dictionary order, so take the neutral English one.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseSensitive);
    return collator;
}

void SortForTheEditor(std::vector<SoundItem>& sounds)
{
    const QCollator collator = UserCollator();
    std::vector<QString> names;
    names.reserve(sounds.size());
    for (const auto& sound : sounds)
        names.push_back(QString::fromStdString(sound.Name));

    std::vector<size_t> order(sounds.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sounds[a].IsSystemSound != sounds[b].IsSystemSound)
            return !sounds[a].IsSystemSound;
        return collator.compare(names[a], names[b]) < 0;
    });

    std::vector<SoundItem> sorted;
    sorted.reserve(sounds.size());
    for (size_t index : order)
        sorted.push_back(std::move(sounds[index]));
    sounds = std::move(sorted);
}

struct FolderId {
    dev_t device;
    ino_t inode;
    bool operator<(const FolderId& other) const
    {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

// Walks folder depth first, in the order the file system lists each folder, following linked folders but
// entering each folder once: a link back up the tree, or two links to one folder, would list it again.
template <class Visit> void WalkFiles(const fs::path& folder, std::set<FolderId>& entered, Visit& visit)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !entered.insert({info.st_dev, info.st_ino}).second)
        return;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Through links; a dangling link or one that loops on itself is neither, and is passed over.
        std::error_code error;
        const auto status = fs::status(entry.path(), error);
        if (fs::is_regular_file(status))
            visit(entry.path());
        else if (fs::is_directory(status))
            WalkFiles(entry.path(), entered, visit);
    }
}

} // namespace

std::string UserSoundsFolder()
{
    return (fs::path(FileUtils::GetAppConfigFolder()) / "Sounds").string();
}

std::string GetUserSoundsPath()
{
    const std::string folder = UserSoundsFolder();
    fs::create_directories(folder);
    return folder;
}

std::vector<SoundItem> LoadSoundFilesFromDirectory(const std::string& folder, bool isSystemSound)
{
    // One walk, sorted into the pattern groups as it goes: the same list as one walk per pattern, since the
    // file system lists a folder in the same order each time.
    std::array<std::vector<std::string>, SoundExtensions.size()> groups;
    auto sort = [&](const fs::path& file) {
        const std::string name = file.filename().string();
        for (size_t i = 0; i < SoundExtensions.size(); ++i) {
            if (EndsWithIgnoringCase(name, SoundExtensions[i]))
                groups[i].push_back(file.string());
        }
    };
    std::set<FolderId> entered;
    // The top folder must be there; the walk below skips only what a link inside it points nowhere.
    if (!fs::is_directory(folder))
        throw fs::filesystem_error("cannot list the sound folder", fs::path(folder),
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    WalkFiles(folder, entered, sort);

    const std::string prefix = WithoutTrailingSeparators(folder) + Separator;
    std::vector<SoundItem> sounds;
    for (auto& group : groups) {
        for (auto& path : group) {
            std::string name = StringUtils::TrimStart(path, prefix);
            sounds.push_back({std::move(path), std::move(name), isSystemSound, false});
        }
    }
    return sounds;
}

std::vector<std::string> SystemSoundFolders()
{
    // The user's own data folder first, as the base directory rules rank it: sound themes installed for
    // this user alone live there.
    const char* home = std::getenv("XDG_DATA_HOME");
    const char* homeFolder = std::getenv("HOME");
    std::string dataHome = home && *home               ? home
                           : homeFolder && *homeFolder ? std::string(homeFolder) + "/.local/share"
                                                       : "";
    const char* variable = std::getenv("XDG_DATA_DIRS");
    const std::string dataDirs = dataHome + ":" + (variable && *variable ? variable : "/usr/local/share:/usr/share");

    std::vector<std::string> folders;
    std::set<fs::path> seen;
    size_t start = 0;
    while (start <= dataDirs.size()) {
        const size_t end = std::min(dataDirs.find(':', start), dataDirs.size());
        const fs::path dataDir = dataDirs.substr(start, end - start);
        start = end + 1;
        // Relative entries are invalid in the variable and are ignored, as the base directory rules say.
        if (!dataDir.is_absolute())
            continue;
        const fs::path folder = (dataDir / "sounds").lexically_normal();
        std::error_code error;
        if (fs::is_directory(folder, error) && seen.insert(folder).second)
            folders.push_back(folder.string());
    }
    return folders;
}

std::vector<SoundItem> ReadSystemSounds()
{
    std::vector<SoundItem> sounds;
    for (const auto& folder : SystemSoundFolders()) {
        auto found = LoadSoundFilesFromDirectory(folder, true);
        sounds.insert(sounds.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    return sounds;
}

std::optional<SoundItem> SoundForPath(const std::string& path)
{
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error))
        return std::nullopt;
    for (const auto& folder : SystemSoundFolders()) {
        const std::string prefix = WithoutTrailingSeparators(folder) + Separator;
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0)
            return SoundItem{path, path.substr(prefix.size()), true, false};
    }
    const std::string user = WithoutTrailingSeparators(UserSoundsFolder()) + Separator;
    if (path.size() > user.size() && path.compare(0, user.size(), user) == 0)
        return SoundItem{path, path.substr(user.size()), false, false};
    return SoundItem{path, fs::path(path).filename().string(), false, false};
}

void AddChosenSounds(std::vector<SoundItem>& sounds, const std::vector<std::string>& chosen)
{
    bool added = false;
    for (const auto& path : chosen) {
        const bool listed = std::any_of(sounds.begin(), sounds.end(),
                                        [&path](const SoundItem& sound) { return sound.FullPath == path; });
        if (listed)
            continue;
        if (auto sound = SoundForPath(path)) {
            sounds.push_back(std::move(*sound));
            added = true;
        }
    }
    if (added)
        SortForTheEditor(sounds);
}

std::vector<SoundItem> ReadAllSounds(bool includeSystemSounds)
{
    std::vector<SoundItem> sounds;
    if (includeSystemSounds)
        sounds = ReadSystemSounds();
    std::vector<SoundItem> userSounds;
    try {
        userSounds = LoadSoundFilesFromDirectory(GetUserSoundsPath(), false);
    } catch (const fs::filesystem_error& e) {
        // A data folder that cannot be written to has no Sounds folder and cannot get one; the editor still
        // opens, with the system sounds. Anything else in the way is still an error.
        if (e.code() != std::errc::permission_denied && e.code() != std::errc::operation_not_permitted &&
            e.code() != std::errc::read_only_file_system)
            throw;
    }
    sounds.insert(sounds.end(), std::make_move_iterator(userSounds.begin()), std::make_move_iterator(userSounds.end()));
    SortForTheEditor(sounds);
    return sounds;
}

} // namespace Chimora::AppUtils
