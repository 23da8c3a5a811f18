// SPDX-License-Identifier: MIT
#include "TransitionDays.h"

#include "Clock.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Chimora {
namespace {

// Per thread: active while a batch lives; days holds each day looked up so far with Clock's answer
// for it.
struct Remembered {
    bool active = false;
    std::vector<std::pair<std::chrono::local_days, bool>> days;
};

thread_local Remembered remembered;

} // namespace

// Only a batch made when none is open is outermost, and only it later turns caching off and drops
// the days; nested batches share its cache.
TransitionDays::Batch::Batch() : _outermost(!remembered.active)
{
    remembered.active = true;
}

TransitionDays::Batch::~Batch()
{
    if (!_outermost)
        return;
    remembered.active = false;
    remembered.days.clear();
}

bool TransitionDays::Of(std::chrono::local_days day)
{
    // Outside a batch Clock is asked on each call; inside one, a day seen before reuses its stored
    // answer.
    if (!remembered.active)
        return Clock::IsTransitionDay(LocalDateTime{day});
    auto& days = remembered.days;
    const auto found = std::find_if(days.begin(), days.end(), [day](const auto& d) { return d.first == day; });
    if (found != days.end())
        return found->second;
    const bool transition = Clock::IsTransitionDay(LocalDateTime{day});
    days.emplace_back(day, transition);
    return transition;
}

} // namespace Chimora
