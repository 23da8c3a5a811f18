// SPDX-License-Identifier: MIT
#include "AppName.h"

namespace Chimora {
namespace {
std::string& Storage()
{
    // Function-local static, so the name exists before any static initializer reads it; it is
    // empty until SetAppName.
    static std::string name;
    return name;
}
} // namespace

const std::string& AppName()
{
    return Storage();
}

void SetAppName(std::string name)
{
    Storage() = std::move(name);
}

} // namespace Chimora
