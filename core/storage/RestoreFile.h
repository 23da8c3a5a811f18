// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>

namespace Chimora::FileUtils {

// The single-instance hand-over file: "restore-" + the process name with blanks as "-", lower-cased, + ".txt".
std::string MakeRestoreFileName(const std::string& processName);
std::string GetRestoreTempFileName();
std::filesystem::path GetRestoreTempFilePath();
void CreateRestoreTempFile();

} // namespace Chimora::FileUtils
