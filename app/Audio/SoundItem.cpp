// SPDX-License-Identifier: MIT
#include "SoundItem.h"

namespace Chimora {

std::string SoundItem::LocationName() const
{
    return IsSystemSound ? "SYSTEM" : "USER";
}

std::string SoundItem::ColorHex() const
{
    return IsSystemSound ? "#505792" : "#925078";
}

} // namespace Chimora
