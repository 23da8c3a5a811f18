// SPDX-License-Identifier: MIT
#include "RestoreFile.h"

#include "FileUtils.h"

#include "CurrentProcess.h"
#include "Log.h"

#include <algorithm>

namespace Chimora::FileUtils {

std::string MakeRestoreFileName(const std::string& processName)
{
    // Both sides of the hand-over make the name the same way, so ASCII case folding is all it needs.
    std::string name = processName;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
        return c == ' ' ? '-' : (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c));
    });
    return "restore-" + name + ".txt";
}

std::string GetRestoreTempFileName()
{
    return MakeRestoreFileName(SystemUtils::GetCurrentProcessName());
}

std::filesystem::path GetRestoreTempFilePath()
{
    return GetUserTempFolder() / GetRestoreTempFileName();
}

void CreateRestoreTempFile()
{
    try {
        const auto path = GetRestoreTempFilePath();
        Log::Debug("Writing restore file {File}", path);
        // The runtime folder is private, but a link there is still never a reason to write anywhere else.
        WriteAllTextAtomic(path, "Temp file to un-minimize the application from another process.", LinkAtPath::Replace);
        Log::Debug("Restore log file written");
    } catch (const std::exception& e) {
        Log::Error(e, "Failed to create restore window file");
    }
}

} // namespace Chimora::FileUtils
