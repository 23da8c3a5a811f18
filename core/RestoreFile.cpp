/*
 * Names and writes the file that lets another process un-minimize this application, placed in the
 * user's runtime or temporary folder.
 */
#include "FileUtils.h"

#include "Log.h"
#include "SystemUtils.h"

#include <QString>

namespace Chimora::FileUtils {

std::string MakeRestoreFileName(const std::string& processName)
{
    QString name = QString::fromStdString(processName);
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    // "My App" becomes restore-my-app.txt.
    return "restore-" + name.toLower().toStdString() + ".txt";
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
    // Any failure is logged, never thrown to the caller.
    try {
        const auto path = GetRestoreTempFilePath();
        Log::Debug("Writing restore file {File}", path);
        WriteAllTextAtomic(path, "Temp file to un-minimize the application from another process.");
        Log::Debug("Restore log file written");
    } catch (const std::exception& e) {
        Log::Error(e, "Failed to create restore window file");
    }
}

} // namespace Chimora::FileUtils
