// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>

namespace Chimora::SystemUtils {

// The running executable's file name without its extension.
std::string GetCurrentProcessName();
std::filesystem::path GetExecutableFolder();

} // namespace Chimora::SystemUtils
