// SPDX-License-Identifier: MIT
#include "SoundImport.h"

#include "SoundLibrary.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Chimora::AppUtils {
namespace {

std::string LowerExtension(const fs::path& file)
{
    // Only the last extension counts, so "song.tar.WAV" gives ".wav".
    std::string extension = file.extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// The extension a picked file is listed under, by its own; empty when the list takes no such file.
std::string ListedExtension(const fs::path& source)
{
    const std::string extension = LowerExtension(source);
    // Several spellings map to one listed extension: ".OGG" and ".opus" both give ".oga", ".mid"
    // gives ".midi".
    constexpr std::array<std::pair<std::string_view, std::string_view>, 8> Extensions = {{{".wav", ".wav"},
                                                                                          {".oga", ".oga"},
                                                                                          {".ogg", ".oga"},
                                                                                          {".opus", ".oga"},
                                                                                          {".mp3", ".mp3"},
                                                                                          {".flac", ".flac"},
                                                                                          {".midi", ".midi"},
                                                                                          {".mid", ".midi"}}};
    for (const auto& [from, to] : Extensions)
        if (extension == from)
            return std::string(to);
    return {};
}

// Whether file lies in folder or one of its subfolders, links resolved.
bool IsInside(const fs::path& file, const fs::path& folder)
{
    std::error_code error;
    // weakly_canonical resolves links in the part of the path that exists.
    const std::string inner = fs::weakly_canonical(file, error).string();
    // The trailing slash keeps a sibling from matching: "/a/Sounds2/x.wav" does not begin with
    // "/a/Sounds/".
    const std::string outer = fs::weakly_canonical(folder, error).string() + "/";
    return !error && inner.compare(0, outer.size(), outer) == 0;
}

// Copies source to a hidden file in folder, the list's patterns not matching it while it is written.
bool CopyToTemporary(const fs::path& source, const fs::path& folder, fs::path& temporary)
{
    std::string name = (folder / ".adding-XXXXXX").string();
    // mkstemp replaces XXXXXX with a unique name and creates the file, so two imports never share
    // one; the leading dot and the missing sound extension keep the walk's patterns from matching
    // it.
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    temporary = name;
    std::error_code error;
    // The overwrite is needed because mkstemp has already made the empty file.
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error);
    if (!error) {
        // On the disk before it takes its name, so that a crash never leaves half a sound listed.
        const int written = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
        if (written < 0 || ::fsync(written) != 0)
            error = std::error_code(errno, std::generic_category());
        if (written >= 0)
            ::close(written);
    }
    if (error)
        fs::remove(temporary, error);
    return !error;
}

} // namespace

ImportedSound ImportUserSound(const std::string& source, const PlayabilityCheck& whyUnplayable)
{
    const fs::path path(source);
    const std::string name = path.filename().string();
    std::error_code error;
    // is_regular_file follows links, so a link to a file is taken; a folder or a missing path is
    // refused.
    if (!fs::is_regular_file(path, error))
        return {{}, name + " cannot be added: it is not a file."};
    const std::string extension = ListedExtension(path);
    if (extension.empty())
        return {{}, name + " cannot be added: the sound list takes WAV, Ogg, MP3, FLAC and MIDI files."};
    // With no check given, the file is not tested for playability.
    if (whyUnplayable) {
        const std::string reason = whyUnplayable(source);
        if (!reason.empty())
            return {{}, name + " cannot be added. " + reason + "."};
    }

    fs::path folder;
    try {
        // GetUserSoundsPath creates the folder, and creating it can throw.
        folder = GetUserSoundsPath();
    } catch (const fs::filesystem_error&) {
        return {{}, name + " cannot be added: the folder " + UserSoundsFolder() + " cannot be made."};
    }
    // A file already in the sound folder under its listed extension is used where it lies;
    // "bell.ogg" there is still copied, as "bell.oga".
    if (IsInside(path, folder) && LowerExtension(path) == extension)
        return {source, {}};
    fs::path temporary;
    if (!CopyToTemporary(path, folder, temporary))
        return {{}, name + " cannot be added: it could not be copied to " + folder.string() + "."};
    const std::string stem = path.stem().string();
    // Names are tried as "bell.wav", "bell (2).wav", "bell (3).wav" and so on, up to number 9999.
    for (int number = 1; number < 10000; ++number) {
        const std::string taken = number == 1 ? stem : stem + " (" + std::to_string(number) + ")";
        const fs::path target = folder / (taken + extension);
        // Never over a file already there, even one that appeared since the last look.
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return {target.string(), {}};
        // Any failure other than a name being taken ends the search at once.
        if (errno != EEXIST)
            break;
    }
    // Reached when every name is taken or a rename failed for another reason; the hidden copy is
    // removed.
    fs::remove(temporary, error);
    return {{}, name + " cannot be added: it could not be copied to " + folder.string() + "."};
}

} // namespace Chimora::AppUtils
