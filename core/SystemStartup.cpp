/*
 * Registers the program to start at login. On Linux, a desktop entry runs the current executable.
 * Its Exec value is first quoted by the Desktop Entry argument rules and then string-escaped, in
 * that order, because readers undo the escapes before they parse quotes. The entry is written
 * under the XDG autostart folder. On Windows, a value named after AppName is written to or deleted
 * from the current user's Run key. The file also turns a build's dotted version into exactly three
 * numbers.
 */
#include "SystemUtils.h"

#include "AppName.h"
#include "FileUtils.h"
#include "Log.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace Chimora::SystemUtils {
namespace {

// Characters that force an Exec argument into double quotes.
constexpr std::string_view ExecReserved = " \t\n\"'\\><~|&;$*?#()`";

// An Exec argument as the Desktop Entry rules want it: quoted when it holds a reserved character, with ", `, $
// and \ escaped inside the quotes, and % doubled because a lone % starts a field code.
std::string QuoteExecArgument(std::string_view argument)
{
    // Quoting is decided once for the whole argument: "/opt/my app/chimora" holds a space and
    // becomes "\"/opt/my app/chimora\"", while "/a/50%" has no reserved character and becomes
    // "/a/50%%", unquoted.
    const bool quote = argument.find_first_of(ExecReserved) != std::string_view::npos;
    std::string quoted = quote ? "\"" : "";
    for (const char c : argument) {
        // Backslash-escaping applies only inside quotes; an unquoted argument cannot hold any of
        // these characters, because each is in ExecReserved.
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

// Readers undo the string-value escapes before they look at quotes, so those are applied last.
std::string EscapeStringValue(std::string_view value)
{
    // A quoted argument \"a\\\"b\" becomes \"a\\\\\"b\" here; a reader first turns the doubled
    // backslash back into one and then sees the escaped quote.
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
            // Other control bytes and DEL throw std::invalid_argument out of MakeStartupEntryText;
            // bytes of 0x80 and above pass through unchanged.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                throw std::invalid_argument("A desktop entry cannot hold a control character");
            escaped += c;
        }
    }
    return escaped;
}

fs::path RunningExecutable()
{
    // Inside an AppImage the running file sits in a temporary mount; the image itself is what must start.
    if (const char* image = std::getenv("APPIMAGE"); image && *image == '/')
        return image;
    std::error_code error;
    // On failure the error is swallowed and the returned path is empty.
    std::string path = fs::read_symlink("/proc/self/exe", error).string();
    constexpr std::string_view Deleted = " (deleted)";
    // "/usr/bin/chimora (deleted)" becomes "/usr/bin/chimora"; the strict greater-than keeps a
    // path that is only the suffix.
    if (path.size() > Deleted.size() && path.compare(path.size() - Deleted.size(), Deleted.size(), Deleted) == 0)
        path.resize(path.size() - Deleted.size());
    return path;
}

// Desktop entries are read line by line and a carriage return would stay part of each line's value.
std::string WithLineFeeds(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before an LF is dropped: "a\r\nb\rc" becomes "a\nb\rc".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        result += text[i];
    }
    return result;
}

#ifdef _WIN32
constexpr const wchar_t* RunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

std::wstring Wide(const std::string& text)
{
    if (text.empty())
        return {};
    // The first call only measures the UTF-16 length; the second fills the buffer of that size.
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}
#endif

} // namespace

fs::path GetStartupEntryPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path folder;
    // XDG_CONFIG_HOME counts only when it is absolute; otherwise HOME=/home/u gives
    // /home/u/.config/autostart/chimora.desktop, and "/" stands in when HOME is unset or empty.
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
    // The Exec line gets no trailing line feed; an exception from EscapeStringValue reaches the
    // caller.
    return "[Desktop Entry]\nType=Application\nName=Chimora\nExec=" +
           EscapeStringValue(QuoteExecArgument(executable.string()));
}

std::string GetStartupEntryText()
{
    return MakeStartupEntryText(RunningExecutable());
}

void EnableSystemStartup(const std::string& entryText)
{
#ifdef _WIN32
    (void)entryText;
    EnableSystemStartupWindows();
#else
    const fs::path path = GetStartupEntryPath();
    try {
        // The autostart folder may not exist yet; any std::exception from creating it or writing
        // the file is logged, not rethrown.
        fs::create_directories(path.parent_path());
        FileUtils::WriteAllTextAtomic(path, WithLineFeeds(entryText));
        Log::Debug("Added start-at-login entry {Path}", path.string());
    } catch (const std::exception& e) {
        Log::Error(e, "Unable to write the start-at-login entry {Path}", path.string());
    }
#endif
}

void DisableSystemStartup()
{
#ifdef _WIN32
    DisableSystemStartupWindows();
#else
    const fs::path path = GetStartupEntryPath();
    std::error_code error;
    // fs::remove returns false without an error when the entry is already absent, so only a real
    // failure is logged.
    if (fs::remove(path, error))
        Log::Debug("Removed start-at-login entry {Path}", path.string());
    else if (error)
        Log::Error("Unable to remove the start-at-login entry {Path}: {Error}", path.string(), error.message());
#endif
}

void EnableSystemStartupWindows()
{
#ifdef _WIN32
    HKEY key = nullptr;
    // A missing Run key means there is nowhere to register; that is not worth a report.
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, RunKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    // The path is wrapped in double quotes so a folder with spaces still reads as one command.
    const fs::path executable = GetExecutableFolder() / (GetCurrentProcessName() + ".exe");
    const std::wstring value = L"\"" + executable.wstring() + L"\"";
    ::RegSetValueExW(key, Wide(AppName()).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
#endif
}

void DisableSystemStartupWindows()
{
#ifdef _WIN32
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, RunKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    // A value that is already gone leaves nothing to do.
    ::RegDeleteValueW(key, Wide(AppName()).c_str());
    ::RegCloseKey(key);
#endif
}

std::optional<std::string> ThreePartVersion(std::string_view version)
{
    int parts[3] = {0, 0, 0};
    size_t count = 0;
    for (size_t start = 0;; ++count) {
        const size_t dot = version.find('.', start);
        // With no further dot the part runs to the end of the text.
        const std::string_view part = version.substr(start, dot == std::string_view::npos ? dot : dot - start);
        int number = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
        // The digit check rejects a sign, which from_chars alone would accept for int; an empty
        // part ("1..2") fails, and a number too large for int fails through the error code.
        if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos || error != std::errc() ||
            end != part.data() + part.size())
            return std::nullopt;
        if (count < 3)
            parts[count] = number;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    // Numbers are printed without leading zeros, so "01.2" gives "1.2.0".
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]);
}

std::optional<std::string> GetApplicationVersion()
{
#ifdef CHIMORA_VERSION
    // A CHIMORA_VERSION that is not a dotted list of decimal numbers also gives none.
    return ThreePartVersion(CHIMORA_VERSION);
#else
    return std::nullopt;
#endif
}

} // namespace Chimora::SystemUtils
