// SPDX-License-Identifier: MIT
#pragma once

#include <mutex>
#include <string>

namespace Chimora {

// Notices a change of the process's local time zone: TZ set or cleared, or the system zone file replaced.
class TimeZoneWatch {
public:
    TimeZoneWatch();
    // Re-reads the zone; true when it differs from the one seen last.
    bool Changed();

private:
    struct Zone {
        std::string tz;
        std::string name;
        long offset = 0;
        bool operator==(const Zone&) const = default;
    };
    static Zone Current();

    std::mutex _mutex;
    Zone _seen;
};

} // namespace Chimora
