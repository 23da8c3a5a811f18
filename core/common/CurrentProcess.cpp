// SPDX-License-Identifier: MIT
#include "CurrentProcess.h"

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Chimora::SystemUtils {
namespace {

fs::path ExecutableOf(const fs::path& procEntry)
{
    std::error_code error;
    fs::path target = fs::read_symlink(procEntry / "exe", error);
    // A link that cannot be read gives an empty path.
    if (error)
        return {};
    // A binary replaced on disk while it runs reads as "name (deleted)".
    std::string text = target.string();
    constexpr std::string_view Deleted = " (deleted)";
    // "/usr/bin/chimora (deleted)" becomes "/usr/bin/chimora".
    if (text.size() > Deleted.size() && text.compare(text.size() - Deleted.size(), Deleted.size(), Deleted) == 0)
        text.resize(text.size() - Deleted.size());
    return text;
}

} // namespace

std::string GetCurrentProcessName()
{
    // Cached on the first call; a failed read leaves the name empty for good.
    static const std::string name = ExecutableOf("/proc/self").stem().string();
    return name;
}

fs::path GetExecutableFolder()
{
    // Reads the link again on each call.
    return ExecutableOf("/proc/self").parent_path();
}

} // namespace Chimora::SystemUtils
