// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace Chimora {

// The display name of the program, set once as the first step of start-up and read everywhere after.
const std::string& AppName();
void SetAppName(std::string name);

} // namespace Chimora
