// SPDX-License-Identifier: MIT
#include "SystemStartup.h"

#include "CurrentProcess.h"

#include "AppName.h"
#include "FileUtils.h"
#include "Log.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace Chimora::SystemUtils {
namespace {

// Characters that force an Exec argument into double quotes.
constexpr std::string_view ExecReserved = " \t\n\"'\\><~|&;$*?#()`";

// An Exec argument as the Desktop Entry rules want it: quoted when it holds a reserved character, with ", `, $
// and \ escaped inside the quotes, and % doubled because a lone % starts a field code.
std::string QuoteExecArgument(std::string_view argument)
{
    const bool quote = argument.find_first_of(ExecReserved) != std::string_view::npos;
    std::string quoted = quote ? "\"" : "";
    for (const char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    if (quote)
        quoted += '"';
    return quoted;
}

// The command line of the entry. GLib checks that the program exists before it undoes the %% escape, so a
// program whose path holds a % is started through env, whose own path needs no escape.
std::string ExecCommand(const fs::path& executable)
{
    const std::string quoted = QuoteExecArgument(executable.string());
    return executable.string().find('%') == std::string::npos ? quoted : "/usr/bin/env " + quoted;
}

// Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF), which a desktop entry must be.
bool IsValidUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t value = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        constexpr uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < Smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Readers undo the string-value escapes before they look at quotes, so those are applied last. Other control
// characters have no escape, and a value must be UTF-8: such a value cannot be written.
std::optional<std::string> EscapeStringValue(std::string_view value)
{
    if (!IsValidUtf8(value))
        return std::nullopt;
    std::string escaped;
    for (const char c : value) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                return std::nullopt;
            escaped += c;
        }
    }
    return escaped;
}

// The path of the executable a process runs, as long as that file is still the one running: an executable
// deleted or replaced since it started reads as "path (deleted)", and that path names another file or none.
std::optional<fs::path> LiveExecutable(const fs::path& processLink)
{
    std::error_code error;
    const fs::path target = fs::read_symlink(processLink, error);
    struct stat running {};
    struct stat named {};
    if (error || target.empty() || ::stat(processLink.c_str(), &running) != 0 || ::stat(target.c_str(), &named) != 0 ||
        running.st_dev != named.st_dev || running.st_ino != named.st_ino)
        return std::nullopt;
    return target;
}

// Desktop entries are read line by line and a carriage return would stay part of each line's value.
std::string WithLineFeeds(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        result += text[i];
    }
    return result;
}

} // namespace

fs::path GetStartupEntryPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path folder;
    if (config && *config == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        folder = fs::path(home && *home ? home : "/") / ".config";
    }
    return folder / "autostart" / "chimora.desktop";
}

std::string MakeStartupEntryText(const fs::path& executable)
{
    const auto exec = EscapeStringValue(ExecCommand(executable));
    if (!exec) {
        Log::Error("Unable to make the start-at-login entry: the path {Path} cannot be written in a desktop entry",
                   executable.string());
        return {};
    }
    return "[Desktop Entry]\nType=Application\nName=Chimora\nExec=" + *exec;
}

std::string GetStartupEntryText(const fs::path& processLink)
{
    // Inside an AppImage the running file sits in a temporary mount; the image itself is what must start.
    if (const char* image = std::getenv("APPIMAGE"); image && *image == '/')
        return MakeStartupEntryText(image);
    const auto executable = LiveExecutable(processLink);
    if (!executable) {
        std::error_code ignored;
        Log::Error("Unable to make the start-at-login entry: the running executable {Path} was deleted or replaced",
                   fs::read_symlink(processLink, ignored).string());
        return {};
    }
    return MakeStartupEntryText(*executable);
}

void EnableSystemStartup(const std::string& entryText)
{
    // An entry that could not be made was reported where it was made.
    if (entryText.empty())
        return;
    const fs::path path = GetStartupEntryPath();
    try {
        fs::create_directories(path.parent_path());
        // The entry is ours alone: a link found there is replaced, never written through.
        FileUtils::WriteAllTextAtomic(path, WithLineFeeds(entryText), FileUtils::LinkAtPath::Replace);
        Log::Debug("Added start-at-login entry {Path}", path.string());
    } catch (const std::exception& e) {
        Log::Error(e, "Unable to write the start-at-login entry {Path}", path.string());
    }
}

void DisableSystemStartup()
{
    const fs::path path = GetStartupEntryPath();
    std::error_code error;
    if (fs::remove(path, error))
        Log::Debug("Removed start-at-login entry {Path}", path.string());
    else if (error)
        Log::Error("Unable to remove the start-at-login entry {Path}: {Error}", path.string(), error.message());
}

} // namespace Chimora::SystemUtils
