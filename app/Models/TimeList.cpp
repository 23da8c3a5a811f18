// SPDX-License-Identifier: MIT
#include "TimeList.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <tuple>

using namespace std::chrono;

namespace Chimora {

TimeList::TimeList(std::vector<LocalDateTime> times)
{
    // Append needs each time strictly later than the last, so the times are sorted and duplicates
    // are dropped first.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    for (const auto t : times)
        Append(t);
}

LocalDateTime TimeList::operator[](size_t index) const
{
    assert(index < _size);
    // upper_bound finds the first run whose before exceeds index; the run ahead of it holds index.
    // With runs of before 0 and 5, index 4 lands in the first run at offset 4, and index 5 lands
    // in the second at offset 0.
    const auto run =
        std::upper_bound(_runs.begin(), _runs.end(), index, [](size_t i, const Run& r) { return i < r.before; }) - 1;
    return run->first + run->step * static_cast<int64_t>(index - run->before);
}

size_t TimeList::CountUpTo(LocalDateTime t) const
{
    // The first run that ends after t holds the answer; the runs ahead of it are all up to t.
    const auto run = std::partition_point(_runs.begin(), _runs.end(), [t](const Run& r) { return r.Last() <= t; });
    // Every run ends at or before t, so all times count.
    if (run == _runs.end())
        return _size;
    // t falls in the gap ahead of this run. Otherwise, with first 10:00:00, step 10 s, before 3
    // and t 10:00:25, the answer is 3 + 2 + 1 = 6.
    if (t < run->first)
        return run->before;
    // t lies inside the run, which therefore has a step.
    return run->before + static_cast<size_t>((t - run->first) / run->step) + 1;
}

std::optional<LocalDateTime> TimeList::FirstAfter(LocalDateTime t) const
{
    // The count up to t is also the index of the first later time; it equals _size when none is
    // later.
    const size_t index = CountUpTo(t);
    if (index == _size)
        return std::nullopt;
    return (*this)[index];
}

TimeList TimeList::From(size_t index) const
{
    TimeList tail;
    for (const auto& run : _runs) {
        // Runs lying wholly before index are dropped. Only the run that holds index is cut: with
        // index 7 and a run of before 5 and count 4, skip is 2 and the tail keeps 2 times. Later
        // runs are kept whole.
        if (run.before + run.count <= index)
            continue;
        const size_t skip = index > run.before ? index - run.before : 0;
        tail.Append(run.first + run.step * static_cast<int64_t>(skip), run.step, run.count - skip);
    }
    return tail;
}

std::vector<LocalDateTime> TimeList::ToVector() const
{
    std::vector<LocalDateTime> times;
    times.reserve(_size);
    for (const auto t : *this)
        times.push_back(t);
    return times;
}

void TimeList::Append(LocalDateTime first, Ticks step, size_t count)
{
    if (count == 0)
        return;
    // Runs must stay sorted and distinct for the searches in CountUpTo and operator[].
    assert(empty() || first > back());
    // A lone time has no spacing; a zero step keeps Last() equal to first.
    if (count == 1)
        step = Ticks::zero();
    if (!_runs.empty()) {
        auto& last = _runs.back();
        // For example, a last run holding only 09:00, followed by a lone 09:10, gives a gap of 10
        // minutes and becomes one run of two, 10 minutes apart.
        const auto gap = first - last.Last();
        // The new times go on the last run when they keep its spacing (a run of one takes the spacing on).
        const bool continues =
            last.count == 1 ? (count == 1 || step == gap) : (gap == last.step && (count == 1 || step == last.step));
        if (continues) {
            last.step = gap;
            last.count += count;
            _size += count;
            return;
        }
    }
    // before is the number of times ahead of the new run, which the index searches depend on.
    _runs.push_back({first, step, count, _size});
    _size += count;
}

TimeList TimeList::Merge(const TimeList& a, const TimeList& b)
{
    if (b.empty())
        return a;
    if (a.empty())
        return b;
    // early is the list that starts first; a is taken on equal fronts.
    const auto& [early, late] = a.front() <= b.front() ? std::tie(a, b) : std::tie(b, a);
    // The lists do not overlap, so late's runs go on in order, and Append can join them at the
    // seam.
    if (early.back() < late.front()) {
        TimeList both = early;
        for (const auto& run : late._runs)
            both.Append(run.first, run.step, run.count);
        return both;
    }
    // Interleaved (a window longer than a day overlapping the next): rare, and small enough to spell out.
    auto times = a.ToVector();
    const auto more = b.ToVector();
    times.insert(times.end(), more.begin(), more.end());
    // The constructor sorts the times and drops any time found in both lists.
    return TimeList(std::move(times));
}

bool operator==(const TimeList& a, const TimeList& b)
{
    // The sizes are checked first because this form of std::equal reads b only as far as a goes.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const TimeList& a, const std::vector<LocalDateTime>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

std::ostream& operator<<(std::ostream& out, const TimeList& times)
{
    out << '{';
    const char* separator = "";
    for (const auto t : times) {
        // The date comes from the day the time falls on, and the clock reading from the time since
        // that midnight, cut to whole seconds.
        const auto day = floor<days>(t);
        const year_month_day date{day};
        const hh_mm_ss clock{floor<seconds>(t - day)};
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ld", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                      static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
                      static_cast<long>(clock.seconds().count()));
        out << separator << text;
        separator = ", ";
    }
    return out << '}';
}

} // namespace Chimora
