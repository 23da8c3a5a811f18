// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

namespace Chimora {

// Whether some time of a day might not show on the wall clock (its offset changes that day).
class TransitionDays {
public:
    // While one lives, each day is looked up in the time zone once on this thread: a list of thousands computed
    // together asks about the same few days. The list takes the zone as it stood when the batch began; a zone
    // change meanwhile is caught by the minute tick, which computes the whole list again. Batches nest.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        bool _outermost;
    };

    static bool Of(std::chrono::local_days day);
};

} // namespace Chimora
