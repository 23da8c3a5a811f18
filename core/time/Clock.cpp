// SPDX-License-Identifier: MIT
#include "Clock.h"

#include "Event.h"

#include <atomic>
#include <ctime>
#include <mutex>

namespace Chimora::Clock {
namespace {

std::mutex SourceMutex;
std::function<LocalDateTime()> Source;
std::atomic<bool> HasSource{false};
Event<> Changed;
Event<> Stepped;

std::tm ToTm(LocalDateTime time)
{
    using namespace std::chrono;
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<seconds>(time - day)};
    std::tm tm{};
    tm.tm_year = static_cast<int>(date.year()) - 1900;
    tm.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    tm.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    tm.tm_hour = static_cast<int>(clock.hours().count());
    tm.tm_min = static_cast<int>(clock.minutes().count());
    tm.tm_sec = static_cast<int>(clock.seconds().count());
    tm.tm_isdst = -1;
    return tm;
}

// Offset from UTC at an instant. localtime_r, unlike mktime, does not reload the zone on every call.
long OffsetAt(std::time_t instant)
{
    std::tm local{};
    localtime_r(&instant, &local);
    return local.tm_gmtoff;
}

// No zone moves its clock back by more than two hours, nor changes its offset twice within three.
constexpr std::time_t LongestRepeat = 3 * 3600;

// When the wall clock showed the local time of instant once before (instant lies in the second pass of an hour
// the clock repeats): that earlier instant, and the offset then. The offset three hours earlier is the one in
// force before any change that could have repeated this time.
struct Earlier {
    std::time_t instant;
    long offset;
};
std::optional<Earlier> EarlierOccurrence(std::time_t instant, long offset)
{
    const long before = OffsetAt(instant - LongestRepeat);
    const long back = before - offset;
    if (back <= 0 || back > LongestRepeat || OffsetAt(instant - back) != before)
        return std::nullopt;
    return Earlier{instant - back, before};
}

} // namespace

LocalDateTime Now()
{
    if (HasSource.load(std::memory_order_acquire)) {
        std::lock_guard lock(SourceMutex);
        if (Source)
            return Source();
    }
    return ToScheduleTime(std::chrono::system_clock::now());
}

LocalDateTime ToScheduleTime(std::chrono::system_clock::time_point instant)
{
    using namespace std::chrono;
    const auto whole = floor<seconds>(instant);
    const std::time_t raw = system_clock::to_time_t(whole);
    std::tm local{};
    localtime_r(&raw, &local);
    if (const auto earlier = EarlierOccurrence(raw, local.tm_gmtoff)) {
        // The change lies between the two occurrences: find its second, then read the clock just before it.
        std::time_t before = earlier->instant, after = raw; // offsets: the earlier one, then the later one
        while (after - before > 1) {
            const std::time_t middle = before + (after - before) / 2;
            (OffsetAt(middle) == earlier->offset ? before : after) = middle;
        }
        return LocalDateTime{duration_cast<Ticks>(seconds(after + earlier->offset))} - Ticks(1);
    }
    return LocalDateTime{duration_cast<Ticks>(whole.time_since_epoch() + seconds(local.tm_gmtoff)) +
                         duration_cast<Ticks>(instant - whole)};
}

void SetSource(std::function<LocalDateTime()> source)
{
    {
        std::lock_guard lock(SourceMutex);
        Source = std::move(source);
        HasSource.store(static_cast<bool>(Source), std::memory_order_release);
    }
    NotifyChanged();
}

bool IsOverridden()
{
    return HasSource.load(std::memory_order_acquire);
}

void NotifyChanged()
{
    Changed.Raise();
}

int SubscribeChanged(std::function<void()> handler)
{
    return Changed.Subscribe(std::move(handler));
}

void UnsubscribeChanged(int id)
{
    Changed.Unsubscribe(id);
}

void NotifyStepped()
{
    Stepped.Raise();
}

int SubscribeStepped(std::function<void()> handler)
{
    return Stepped.Subscribe(std::move(handler));
}

void UnsubscribeStepped(int id)
{
    Stepped.Unsubscribe(id);
}

std::chrono::system_clock::time_point ToInstant(LocalDateTime time)
{
    using namespace std::chrono;
    std::tm tm = ToTm(time);
    std::time_t whole = std::mktime(&tm);
    // mktime may pick either occurrence of a repeated time; the first is meant.
    if (const auto earlier = EarlierOccurrence(whole, OffsetAt(whole)))
        whole = earlier->instant;
    return system_clock::from_time_t(whole) + duration_cast<system_clock::duration>(time - floor<seconds>(time));
}

LocalDateTime ToLocal(std::chrono::system_clock::time_point instant)
{
    using namespace std::chrono;
    const auto whole = floor<seconds>(instant);
    const std::time_t raw = system_clock::to_time_t(whole);
    std::tm local{};
    localtime_r(&raw, &local);
    return LocalDateTime{duration_cast<Ticks>(whole.time_since_epoch() + seconds(local.tm_gmtoff)) +
                         duration_cast<Ticks>(instant - whole)};
}

bool Exists(LocalDateTime time)
{
    std::tm tm = ToTm(time);
    const std::tm wanted = tm;
    const std::time_t instant = std::mktime(&tm);
    std::tm back{};
    localtime_r(&instant, &back);
    return back.tm_hour == wanted.tm_hour && back.tm_min == wanted.tm_min && back.tm_mday == wanted.tm_mday;
}

bool IsTransitionDay(LocalDateTime time)
{
    // Reading the local day as UTC and widening it by the largest offsets brackets it in every zone; a
    // neighbouring day may be reported too, which only costs the caller a closer look.
    using namespace std::chrono;
    const auto midnight = floor<seconds>(floor<days>(time)).time_since_epoch().count();
    return OffsetAt(static_cast<std::time_t>(midnight - 15 * 3600)) !=
           OffsetAt(static_cast<std::time_t>(midnight + 39 * 3600));
}

} // namespace Chimora::Clock
