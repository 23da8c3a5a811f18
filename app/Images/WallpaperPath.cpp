// SPDX-License-Identifier: MIT
#include "WallpaperPath.h"

#include "CurrentDesktop.h"
#include "Log.h"
#include "SystemUtils.h"

namespace Chimora::SystemUtils {
namespace {

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// gsettings prints a string in single quotes, or in double quotes when it holds an apostrophe, with a backslash
// before quotes and backslashes inside.
std::string Unquote(std::string_view text)
{
    if (text.size() < 2 || (text.front() != '\'' && text.front() != '"') || text.back() != text.front())
        return std::string(text);
    std::string result;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '\\' && i + 2 < text.size())
            ++i;
        result += text[i];
    }
    return result;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// notLocal tells a setting that names something other than a local file from one that names nothing.
std::optional<std::string> AskPath(const std::string& arguments, bool& notLocal)
{
    const std::string output = ExecuteProcessesWithResult("gsettings", arguments);
    notLocal = false;
    if (Trim(output).empty())
        return std::nullopt;
    auto path = FileUriToPath(output);
    if (!path) {
        notLocal = true;
        Log::Debug("gsettings wallpaper is not a local file: {Uri}", std::string(Trim(output)));
    }
    return path;
}

// GNOME keeps a second wallpaper for its dark style, shown while the desktop prefers dark.
bool GnomePrefersDark()
{
    return Trim(ExecuteProcessesWithResult("gsettings", "get org.gnome.desktop.interface color-scheme")) ==
           "'prefer-dark'";
}

} // namespace

bool IsSupportedDesktop()
{
    return CurrentDesktop() != Desktop::Other;
}

std::optional<std::string> FileUriToPath(std::string_view printed)
{
    const std::string uri = Unquote(Trim(printed));
    constexpr std::string_view Scheme = "file://";
    if (uri.size() < Scheme.size() || uri.compare(0, Scheme.size(), Scheme) != 0)
        return std::nullopt;
    std::string_view rest = std::string_view(uri).substr(Scheme.size());
    // Only this machine's files: no host, or "localhost".
    if (rest.starts_with("localhost/"))
        rest.remove_prefix(9);
    if (!rest.starts_with('/'))
        return std::nullopt;
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        const int high = i + 2 < rest.size() ? HexValue(rest[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(rest[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0))
            return std::nullopt; // a broken escape, or a NUL no file name can hold
        path += char(high * 16 + low);
        i += 2;
    }
    return path;
}

std::optional<std::string> GetWallpaperPathFromGSettings()
{
    const Desktop desktop = CurrentDesktop();
    if (desktop == Desktop::Other)
        return std::nullopt;
    // gsettings without a bus would start one, with a settings service behind it, that outlive the program.
    if (!HasSessionBus())
        return std::nullopt;
    std::optional<std::string> path;
    bool notLocal = false;
    if (desktop == Desktop::Gnome) {
        if (GnomePrefersDark())
            path = AskPath("get org.gnome.desktop.background picture-uri-dark", notLocal);
        if (!path)
            path = AskPath("get org.gnome.desktop.background picture-uri", notLocal);
    } else {
        path = AskPath("get org.cinnamon.desktop.background picture-uri", notLocal);
    }
    if (!notLocal)
        Log::Debug("gsettings wallpaper file: {File}", path);
    return path;
}

} // namespace Chimora::SystemUtils
