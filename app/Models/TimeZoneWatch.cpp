// SPDX-License-Identifier: MIT
#include "TimeZoneWatch.h"

#include <cstdlib>
#include <ctime>

namespace Chimora {

TimeZoneWatch::TimeZoneWatch() : _seen(Current()) {}

bool TimeZoneWatch::Changed()
{
    std::lock_guard lock(_mutex);
    Zone now = Current();
    if (now == _seen)
        return false;
    _seen = std::move(now);
    return true;
}

TimeZoneWatch::Zone TimeZoneWatch::Current()
{
    // tzset re-reads TZ, and the zone file when it was replaced; localtime_r alone keeps what it loaded first.
    tzset();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const char* tz = std::getenv("TZ");
    return Zone{tz ? tz : "", local.tm_zone ? local.tm_zone : "", local.tm_gmtoff};
}

} // namespace Chimora
