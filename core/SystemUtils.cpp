/*
 * Describes the running process on Linux by reading the /proc/self/exe link and dropping the "
 * (deleted)" suffix that a replaced binary shows. The process name is the stem of that path and
 * the folder is its parent. The Windows version comes from RtlGetVersion, looked up in ntdll at
 * run time.
 */
#include "SystemUtils.h"

#include "Log.h"

#include <cstdlib>
#include <fstream>

#ifdef _WIN32
#include <windows.h>
#endif

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Chimora::SystemUtils {
namespace {

fs::path ExecutableOf(const fs::path& procEntry)
{
    std::error_code error;
    fs::path target = fs::read_symlink(procEntry / "exe", error);
    if (error)
        return {};
    // A binary replaced on disk while it runs reads as "name (deleted)".
    std::string text = target.string();
    constexpr std::string_view Deleted = " (deleted)";
    if (text.size() > Deleted.size() && text.compare(text.size() - Deleted.size(), Deleted.size(), Deleted) == 0)
        text.resize(text.size() - Deleted.size());
    return text;
}

} // namespace

std::string GetCurrentProcessName()
{
    // Computed once, on the first call; if the link could not be read then, the name stays empty
    // for the process's life.
    static const std::string name = ExecutableOf("/proc/self").stem().string();
    return name;
}

fs::path GetExecutableFolder()
{
    // Not cached: each call reads the link again and gives an empty path when that fails.
    return ExecutableOf("/proc/self").parent_path();
}

std::optional<OsVersion> GetWindowsVersion()
{
#ifdef _WIN32
    // RtlGetVersion reports the real version; GetVersionEx is capped by compatibility manifests.
    using RtlGetVersionFn = LONG(WINAPI*)(PRTL_OSVERSIONINFOW);
    const auto ntdll = ::GetModuleHandleW(L"ntdll.dll");
    const auto get = ntdll ? reinterpret_cast<RtlGetVersionFn>(::GetProcAddress(ntdll, "RtlGetVersion")) : nullptr;
    RTL_OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    // A missing function or a nonzero status gives none rather than a zeroed version.
    if (!get || get(&info) != 0)
        return std::nullopt;
    return OsVersion{static_cast<int>(info.dwMajorVersion), static_cast<int>(info.dwMinorVersion),
                     static_cast<int>(info.dwBuildNumber)};
#else
    return std::nullopt;
#endif
}

} // namespace Chimora::SystemUtils
