// SPDX-License-Identifier: MIT
#pragma once

#include "Ticks.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ostream>
#include <vector>

namespace Chimora {

// A sorted list of distinct times, held as runs of evenly spaced times: a day's alert times at a fixed interval
// are one run, and a clock change that skips some of them splits it in two. It reads like a vector of the times
// (size, index, iteration) without holding each one, so a 10-second alert over a whole day costs a few words.
class TimeList {
public:
    // count times: first, first + step, ...; step is zero for a run of one.
    struct Run {
        LocalDateTime first;
        Ticks step;
        size_t count;
        size_t before; // times in the runs ahead of this one
        LocalDateTime Last() const { return first + step * static_cast<int64_t>(count - 1); }
    };

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = LocalDateTime;
        using difference_type = std::ptrdiff_t;
        using pointer = const LocalDateTime*;
        using reference = LocalDateTime;

        const_iterator() = default;
        LocalDateTime operator*() const
        {
            const auto& run = (*_runs)[_run];
            return run.first + run.step * static_cast<int64_t>(_offset);
        }
        const_iterator& operator++()
        {
            if (++_offset == (*_runs)[_run].count) {
                ++_run;
                _offset = 0;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            auto old = *this;
            ++*this;
            return old;
        }
        bool operator==(const const_iterator& other) const { return _run == other._run && _offset == other._offset; }

    private:
        friend class TimeList;
        const_iterator(const std::vector<Run>* runs, size_t run) : _runs(runs), _run(run) {}
        const std::vector<Run>* _runs = nullptr;
        size_t _run = 0;
        size_t _offset = 0;
    };
    using iterator = const_iterator;
    using value_type = LocalDateTime;
    using size_type = size_t;

    TimeList() = default;
    // Any order; a time given twice is held once.
    TimeList(std::vector<LocalDateTime> times);
    TimeList(std::initializer_list<LocalDateTime> times) : TimeList(std::vector<LocalDateTime>(times)) {}

    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    LocalDateTime operator[](size_t index) const;
    LocalDateTime front() const { return _runs.front().first; }
    LocalDateTime back() const { return _runs.back().Last(); }
    const_iterator begin() const { return {&_runs, 0}; }
    const_iterator end() const { return {&_runs, _runs.size()}; }

    // How many times are not later than t: the index of the first time after t.
    size_t CountUpTo(LocalDateTime t) const;
    std::optional<LocalDateTime> FirstAfter(LocalDateTime t) const;
    // The times from index on.
    TimeList From(size_t index) const;
    std::vector<LocalDateTime> ToVector() const;
    const std::vector<Run>& Runs() const { return _runs; }

    // Appends count times from first, step apart; first must be later than back().
    void Append(LocalDateTime first, Ticks step, size_t count);
    void Append(LocalDateTime time) { Append(time, Ticks::zero(), 1); }

    // The times of both, sorted, each once.
    static TimeList Merge(const TimeList& a, const TimeList& b);

    friend bool operator==(const TimeList& a, const TimeList& b);
    friend bool operator==(const TimeList& a, const std::vector<LocalDateTime>& b);

private:
    std::vector<Run> _runs;
    size_t _size = 0;
};

// Lists the times, so a failed comparison in a test shows them.
std::ostream& operator<<(std::ostream& out, const TimeList& times);

} // namespace Chimora
