// SPDX-License-Identifier: MIT
#pragma once

#include "Log.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace Chimora::LogConfiguration {

// Builds the logger from "appsettings.json" in folder and, when present, "appsettings.<environment>.json",
// whose "MinimumLevel" and "Sinks" replace the first file's. File paths are taken under logFolder and must
// stay inside it (relative, no ".."); environment may hold only ASCII letters, digits, '-' and '_', or its
// file is skipped.
// On failure returns null and says why in problem; a broken environment file is skipped the same way.
//
//   {"Logging":{"MinimumLevel":"Debug","Sinks":[
//       {"Type":"Console","OutputTemplate":"[{Timestamp:HH:mm:ss} {Level:u3}] {Message:lj}{NewLine}{Exception}"},
//       {"Type":"File","Path":"chimora.log","RetainedFileCountLimit":14},
//       {"Type":"JsonFile","Path":"chimora.jsonl","MinimumLevel":"Information"}]}}
std::shared_ptr<Logger> Build(const std::filesystem::path& folder, std::string_view environment,
                              const std::filesystem::path& logFolder, std::string& problem);

// Console lines at information level: what runs when the configuration cannot be used.
std::shared_ptr<Logger> Fallback();

} // namespace Chimora::LogConfiguration
