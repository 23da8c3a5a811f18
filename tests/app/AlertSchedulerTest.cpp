// SPDX-License-Identifier: MIT
#include "AlertScheduler.h"
#include "AlertJson.h"
#include "AppUtils.h"
#include "Clock.h"
#include "DateTimeUtils.h"
#include "FakeClock.h"
#include "SoundOutput.h"
#include "TestSupport.h"
#include "WindowAhead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

using namespace Chimora;
using namespace std::chrono;
using Support::At;

namespace {

// "2025-06-02 08:15"
std::string Text(LocalDateTime time)
{
    // Splits the local time into a whole day and a time of day, then drops the seconds. For
    // example, 08:15:42 on 2 June prints as "2025-06-02 08:15".
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<minutes>(time - day)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()));
    return text;
}

// Writes down every change the list reports, in the order it was told.
class Recorder : public AlertListListener {
public:
    // Each callback becomes one short string, so a whole sequence of list changes can be compared
    // with a single vector.
    void OnInserted(int row, const std::shared_ptr<AlertItem>&) override { Add("insert " + std::to_string(row)); }
    void OnRemoved(int row) override { Add("remove " + std::to_string(row)); }
    // The hook runs before the entry is added. If it throws, no "replace" is recorded. If it
    // blocks, the scheduler thread that called it is held until the hook returns.
    void OnReplaced(int row, const std::shared_ptr<AlertItem>& alert) override
    {
        if (beforeReplace)
            beforeReplace(*alert);
        Add("replace " + std::to_string(row));
    }
    void OnCountChanged(size_t count) override { Add("count " + std::to_string(count)); }

    // Returns a copy taken under the lock, so callers can inspect it while scheduler threads keep
    // adding entries.
    std::vector<std::string> Events()
    {
        std::lock_guard lock(_mutex);
        return _events;
    }
    void Clear()
    {
        std::lock_guard lock(_mutex);
        _events.clear();
    }
    size_t CountOf(const std::string& event)
    {
        const auto events = Events();
        return static_cast<size_t>(std::count(events.begin(), events.end(), event));
    }

    // Set before the scheduler starts.
    std::function<void(AlertItem&)> beforeReplace;

private:
    // Every write goes through this lock, because the callbacks arrive on scheduler worker threads
    // as well as the test thread.
    void Add(std::string event)
    {
        std::lock_guard lock(_mutex);
        _events.push_back(std::move(event));
    }
    std::mutex _mutex;
    std::vector<std::string> _events;
};

// Start and end are times of day. The interval is in seconds, so 900 is every 15 minutes. A
// negative reminder offset puts the reminder before the alert, and a positive one puts it after.
struct AlertSpec {
    std::string title;
    Ticks start;
    Ticks end;
    int32_t interval;
    std::vector<int> days; // Sunday = 0
    int32_t reminderOffset = 0;
    bool enabled = true;
};

class AlertSchedulerTest : public testing::Test {
protected:
    // The scheduler was built on the service, so it is destroyed before the service's workers
    // stop.
    void TearDown() override
    {
        scheduler.reset();
        service.Stop();
    }

    // Stores the alerts as alerts.json, then starts a scheduler on it that loads and arms them.
    void StartWith(const std::vector<AlertSpec>& specs, bool arm = true)
    {
        // The specs are written to alerts.json first, so Load reads exactly these records in this
        // order.
        AlertJson::AlertList alerts;
        for (const auto& spec : specs)
            alerts.push_back(Make(spec));
        AppUtils::WriteDb(alerts);
        scheduler = std::make_unique<AlertScheduler>(service);
        // The listener is set before Load, so the inserts and the count that Load reports reach
        // the recorder.
        scheduler->SetListener(&recorder);
        scheduler->Load();
        if (arm)
            scheduler->SetupAlertTasks();
    }

    // Each record gets a fresh id and uses bell.wav for both alert and reminder. That file exists
    // only where a test writes it.
    std::shared_ptr<AlertItem> Make(const AlertSpec& spec)
    {
        auto alert = std::make_shared<AlertItem>();
        alert->SetId(AlertItem::NewId());
        alert->SetTitle(spec.title);
        alert->SetStartTime(spec.start);
        alert->SetEndTime(spec.end);
        alert->SetAlertInterval(spec.interval);
        alert->SetReminderOffset(spec.reminderOffset);
        alert->SetIsEnabled(spec.enabled);
        alert->SetAlertSound(sound.string());
        alert->SetReminderSound(sound.string());
        for (int day : spec.days)
            alert->GetDay(day).SetIsEnabled(true);
        return alert;
    }

    // at() throws for a row past the end, so a wrong row fails loudly rather than reading garbage.
    std::shared_ptr<AlertItem> Alert(size_t row) { return scheduler->Snapshot().at(row); }

    Support::TempHome home;
    Support::CapturedLog log;
    // At 12:07:30 on this Tuesday, an alert running every 15 minutes from 08:00 is next due at
    // 12:15.
    Support::FakeClock clock{At(2025, 6, 3, 12, 7, 30)}; // a Tuesday
    TimerService service{2};
    Recorder recorder;
    std::filesystem::path sound = home.Path() / "bell.wav";
    std::unique_ptr<AlertScheduler> scheduler;
};

// Sunday is 0, so this list is Monday to Friday.
const std::vector<int> Weekdays{1, 2, 3, 4, 5};
const std::vector<int> EveryDay{0, 1, 2, 3, 4, 5, 6};

TEST_F(AlertSchedulerTest, LoadsAndArmsEachAlertOnceFromItsComputedTimes)
{
    // Stretch runs on Tuesday only, with a reminder 300 seconds before each alert, so its reminder
    // is due at 12:10. Water runs on Monday only and has no reminder offset.
    StartWith({{"Stretch", hours(8), hours(17), 900, {2}, -300},
               {"Water", hours(9), hours(10), 900, {1}}}); // not today: armed for next Monday
    EXPECT_EQ(log.Count("DBG Loaded alerts from database: 2"), 1u);
    EXPECT_EQ(log.Count("DBG Setting up alert tasks!"), 1u);
    EXPECT_EQ(log.Count("DBG Next alert time for Stretch: 2025-06-03 12:15:00"), 1u);
    EXPECT_EQ(log.Count("DBG Next reminder time for Stretch: 2025-06-03 12:10:00"), 1u);
    EXPECT_EQ(log.Count("DBG Next alert time for Water: 2025-06-09 09:00:00"), 1u);
    EXPECT_EQ(log.CountContaining("Next alert time"), 2u);
    // The three pending waits are Stretch's alert, Stretch's reminder and Water's alert.
    EXPECT_EQ(service.PendingCount(), 3u);
    EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"insert 0", "insert 1", "count 2"}));

    // An empty database still reports its count, so the badge and tray show an empty list.
    scheduler.reset();
    recorder.Clear();
    StartWith({});
    EXPECT_EQ(log.Count("DBG Loaded alerts from database: 0"), 1u);
    EXPECT_EQ(recorder.Events(), std::vector<std::string>{"count 0"});
}

// One case of the per-minute check: the clock time, whether the alert's wait is cancelled first,
// the recorder entries expected, how many new arms get logged, and how many waits remain pending.
struct TickCase {
    const char* name;
    LocalDateTime now;
    bool cancelFirst;
    std::vector<std::string> events;
    size_t newArms;
    size_t pending;
};

// GoogleTest prints a parameter through this overload, so a failing case shows its name rather
// than its bytes.
void PrintTo(const TickCase& c, std::ostream* os)
{
    *os << c.name;
}

class MinuteTick : public AlertSchedulerTest, public testing::WithParamInterface<TickCase> {};

TEST_P(MinuteTick, RedrawsAtStartAndEndAndArmsOnlyWhatIsIdle)
{
    const auto& c = GetParam();
    clock.Set(c.now);
    StartWith({{"Focus", hours(9), hours(17), 900, EveryDay}});
    // Cancelling leaves Focus with no armed wait, which is the idle case the tick must arm again.
    if (c.cancelFirst)
        Alert(0)->CancelAlertTask();
    // Clearing here means the comparison sees only what CheckIfStartOrEndTime reports.
    recorder.Clear();
    const size_t armsBefore = log.CountContaining("Next alert time for Focus");

    scheduler->CheckIfStartOrEndTime();

    EXPECT_EQ(recorder.Events(), c.events);
    EXPECT_EQ(log.CountContaining("Next alert time for Focus") - armsBefore, c.newArms);
    EXPECT_EQ(service.PendingCount(), c.pending);
}

// A tick that redraws row 0 reports the replace and then the count twice.
const std::vector<std::string> Redrawn{"replace 0", "count 1", "count 1"};

// Focus runs 09:00 to 17:00 every day. A check 300 ms past 09:00 still counts as the start minute,
// and 17:00:20 still counts as the end minute. Only StartIdle arms again. At the end, an idle
// alert stays idle and leaves nothing pending. A minute that is neither start nor end reports
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MinuteTick,
    testing::Values(TickCase{"StartArmed", At(2025, 6, 3, 9, 0, 0) + milliseconds(300), false, Redrawn, 0, 1},
                    TickCase{"StartIdle", At(2025, 6, 3, 9, 0, 0) + milliseconds(300), true, Redrawn, 1, 1},
                    TickCase{"EndArmed", At(2025, 6, 3, 17, 0, 20), false, Redrawn, 0, 1},
                    TickCase{"EndIdle", At(2025, 6, 3, 17, 0, 20), true, Redrawn, 0, 0},
                    TickCase{"QuietMinute", At(2025, 6, 3, 12, 34, 0), false, {}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlertSchedulerTest, TicksAtTheStartOfEveryMinuteAlsoWithAnEmptyList)
{
    // From 10:15:42.3, the first tick is due at the next whole minute, 10:16:00.
    clock.Set(At(2025, 6, 3, 10, 15, 42) + milliseconds(300));
    StartWith({});
    scheduler->InitLiveUpdatingTimer();
    EXPECT_EQ(scheduler->NextTick(), At(2025, 6, 3, 10, 16));

    // An alert added after start-up still gets its tick. Switched off, so only the tick redraws it.
    scheduler->Insert(0, Make({"Marker", hours(10) + minutes(16), hours(10) + minutes(17), 60, EveryDay, 0, false}));
    recorder.Clear();
    clock.Set(At(2025, 6, 3, 10, 15, 59) + milliseconds(999));
    // One millisecond before the minute, the tick must not have run yet.
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_TRUE(recorder.Events().empty());

    // At 10:16 the tick redraws Marker at its start and reschedules for 10:17. At 10:17 it redraws
    // Marker again at its end.
    clock.Set(At(2025, 6, 3, 10, 16));
    ASSERT_TRUE(Support::WaitUntil([&] { return scheduler->NextTick() == At(2025, 6, 3, 10, 17); }));
    EXPECT_EQ(recorder.CountOf("replace 0"), 1u);
    clock.Set(At(2025, 6, 3, 10, 17));
    ASSERT_TRUE(Support::WaitUntil([&] { return scheduler->NextTick() == At(2025, 6, 3, 10, 18); }));
    EXPECT_EQ(recorder.CountOf("replace 0"), 2u);

    // Waking from a suspend: one tick, and the next is back on the minute.
    clock.Set(At(2025, 6, 3, 10, 20, 31));
    // After jumping to 10:20:31, one tick runs and the next is set for 10:21, not for each missed
    // minute.
    ASSERT_TRUE(Support::WaitUntil([&] { return scheduler->NextTick() == At(2025, 6, 3, 10, 21); }));
    EXPECT_EQ(service.PendingCount(), 1u); // the tick's one wait
}

TEST_F(AlertSchedulerTest, FailingTickIsLoggedAndTheNextOneComes)
{
    clock.Set(At(2025, 6, 3, 10, 15, 42));
    // Every redraw throws from inside the scheduler's replace callback.
    recorder.beforeReplace = [](AlertItem&) { throw std::runtime_error("card gone"); };
    StartWith({{"Marker", hours(10) + minutes(16), hours(11), 900, EveryDay, 0, false}});
    scheduler->InitLiveUpdatingTimer();
    clock.Set(At(2025, 6, 3, 10, 16));
    // The tick still moves on to 10:17 after the exception, and the error is logged once.
    ASSERT_TRUE(Support::WaitUntil([&] { return scheduler->NextTick() == At(2025, 6, 3, 10, 17); }));
    EXPECT_EQ(log.CountContaining("ERR Error checking alert start and end times"), 1u);
}

// Steps the clock from one expected sounding to the next, letting each sound and re-arm before moving on.
TEST_F(AlertSchedulerTest, ThreeDaysSoundEveryTimeOnceStartTimesIncluded)
{
    // A file has to exist at the sound path. The replaced player only records each call and
    // reports success.
    Support::WriteFile(sound, "RIFF");
    std::mutex mutex;
    std::vector<std::string> played;
    SoundOutput::SetPlayer([&](const std::string&, int32_t) {
        std::lock_guard lock(mutex);
        played.push_back("sound");
        return true;
    });
    // The clock starts at Monday 06:00, before any window opens.
    clock.Set(At(2025, 6, 2, 6)); // Monday
    // Morning sounds at 08:00 to 09:00, five times a day, each with a reminder 5 minutes before.
    // Night runs from 22:00 across midnight to 02:00 every 30 minutes, which is nine times.
    StartWith({{"Morning", hours(8), hours(9), 900, Weekdays, -300}, {"Night", hours(22), hours(2), 1800, EveryDay}});
    scheduler->InitLiveUpdatingTimer();
    std::vector<std::string> sounded;
    for (const auto& alert : scheduler->Snapshot()) {
        alert->AlertPlayed.Subscribe([&](AlertItem& sender, const std::string&) {
            std::lock_guard lock(mutex);
            sounded.push_back(sender.Title() + " " + Text(Clock::Now()));
        });
        alert->ReminderPlayed.Subscribe([&](AlertItem& sender, const std::string&) {
            std::lock_guard lock(mutex);
            sounded.push_back(sender.Title() + " reminder " + Text(Clock::Now()));
        });
    }

    std::vector<std::pair<LocalDateTime, std::string>> expected;
    // The days are Monday 2 to Wednesday 4 June. Night's times after midnight fall on the
    // following day.
    for (unsigned day = 2; day <= 4; ++day) {
        for (int i = 0; i <= 4; ++i) {
            expected.emplace_back(At(2025, 6, day, 7, 55) + minutes(15 * i), "Morning reminder");
            expected.emplace_back(At(2025, 6, day, 8) + minutes(15 * i), "Morning");
        }
        for (int i = 0; i <= 8; ++i)
            expected.emplace_back(At(2025, 6, day, 22) + minutes(30 * i), "Night");
    }
    // Pairs sort by time first, so the steps run in true time order across midnight.
    std::sort(expected.begin(), expected.end());
    const auto morning = Alert(0), night = Alert(1);
    std::vector<std::string> wanted;
    // The clock lands exactly on each expected time. The next step waits until that sounding is
    // recorded and all three waits are re-armed. If it did not, a jump could pass a wait that does
    // not exist yet.
    for (const auto& [time, title] : expected) {
        wanted.push_back(title + " " + Text(time));
        clock.Set(time);
        ASSERT_TRUE(Support::WaitUntil([&] {
            std::lock_guard lock(mutex);
            return sounded.size() == wanted.size() && morning->IsAlertTaskArmed() && morning->IsReminderTaskArmed() &&
                   night->IsAlertTaskArmed();
        })) << wanted.back();
    }
    // The short pause lets any extra, unexpected sounding arrive before the lists are compared.
    std::this_thread::sleep_for(milliseconds(50));
    std::lock_guard lock(mutex);
    EXPECT_EQ(sounded, wanted);
    EXPECT_EQ(played.size(), wanted.size());
    // There are five Morning alerts and five reminders on each of three days, so each refresh is
    // logged 15 times.
    EXPECT_EQ(log.Count("DBG Refreshed alert: Morning"), 15u);
    EXPECT_EQ(log.Count("DBG Refreshed reminder: Morning"), 15u);
    // The player is reset so later tests do not call a lambda whose captures are gone.
    SoundOutput::SetPlayer(nullptr);
}

TEST_F(AlertSchedulerTest, TimeZoneChangeRearmsEveryAlert)
{
    // The environment object puts the changed TZ value back when it leaves scope.
    Support::ScopedEnvironment environment;
    StartWith({{"Stretch", hours(8), hours(17), 900, {2}, -300}});
    recorder.Clear();
    // This POSIX zone string is a fixed offset with no summer time.
    environment.Set("TZ", "CHM-3");
    Clock::NotifyChanged(); // what a system clock or zone change raises
    EXPECT_EQ(log.Count("INF Local time zone changed; re-arming every alert"), 1u);
    // The FakeClock gives local wall time, so the re-armed times read the same as before. Each
    // line is now logged twice.
    EXPECT_EQ(log.Count("DBG Next alert time for Stretch: 2025-06-03 12:15:00"), 2u);
    EXPECT_EQ(log.Count("DBG Next reminder time for Stretch: 2025-06-03 12:10:00"), 2u);
    // Only two waits are pending, not four, so the alert and reminder waits were cancelled before
    // the new ones were made.
    EXPECT_EQ(service.PendingCount(), 2u); // the old waits went first
    EXPECT_EQ(recorder.CountOf("replace 0"), 1u);

    scheduler.reset(); // before the zone comes back
}

TEST_F(AlertSchedulerTest, TimeZoneChangeFindsTheNewZonesClockChange)
{
    // Loaded in a zone without summer time, the list is computed again in one that springs forward from 02:00
    // to 03:00 that Sunday: the times 02:00 to 02:45 no longer show on the clock and go.
    Support::ScopedEnvironment environment;
    environment.Set("TZ", "CHM-3");
    clock.Set(At(2025, 3, 30, 0, 30));
    StartWith({{"Night", hours(1) + minutes(30), hours(3) + minutes(30), 900, {0}}});
    // Sunday 01:30 to 03:30 every 15 minutes gives nine times in the fixed zone.
    EXPECT_EQ(Alert(0)->AlertTimes().size(), 9u);

    // This zone moves its clocks forward on the last Sunday of March. Of the nine times, 02:00,
    // 02:15, 02:30 and 02:45 drop out, leaving five.
    environment.Set("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    Clock::NotifyChanged();
    EXPECT_EQ(Alert(0)->AlertTimes(),
              (std::vector<LocalDateTime>{At(2025, 3, 30, 1, 30), At(2025, 3, 30, 1, 45), At(2025, 3, 30, 3, 0),
                                          At(2025, 3, 30, 3, 15), At(2025, 3, 30, 3, 30)}));

    scheduler.reset(); // before the zone comes back
}

TEST_F(AlertSchedulerTest, RefreshOfADeletedAlertDoesNothing)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false, release = false;
    // The first refresh of First blocks inside the replace callback until release is set. After
    // that, every call returns at once.
    recorder.beforeReplace = [&](AlertItem& alert) {
        if (alert.Title() != "First")
            return;
        std::unique_lock lock(mutex);
        if (release)
            return;
        holding = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    };
    StartWith({{"First", hours(8), hours(17), 900, {2}}, {"Second", hours(8), hours(17), 900, {2}}});
    const auto first = Alert(0), second = Alert(1);
    recorder.Clear();

    // The refresh of First is held inside its redraw, so the refresh queued next cannot start.
    scheduler->RefreshAlert(first->Id()); // holds the refresh worker
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return holding; });
    }
    scheduler->RefreshAlert(second->Id()); // waits behind it
    // Remove runs on its own thread because its progress must be watched while the refresh stays
    // blocked. The count falling to 1 shows the removal went through.
    std::thread remover([&] { scheduler->Remove(*second); });
    ASSERT_TRUE(Support::WaitUntil([&] { return scheduler->Count() == 1; }));
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    remover.join();
    // This refresh is queued behind Second's. Seeing its "replace 0" proves that Second's queued
    // refresh has already run.
    scheduler->RefreshAlert(first->Id()); // runs after the deleted alert's refresh
    ASSERT_TRUE(Support::WaitUntil([&] { return recorder.CountOf("replace 0") == 2; }));
    // No "replace 1" appears, so the refresh queued for the removed record changed nothing.
    EXPECT_EQ(recorder.Events(),
              (std::vector<std::string>{"replace 0", "count 2", "remove 1", "count 1", "replace 0", "count 1"}));

    // A sounded event for an alert no longer listed is not answered.
    scheduler->OnAlertPlayed(*second, second->Id());
    EXPECT_EQ(log.CountContaining("Refreshed alert: Second"), 0u);
}

TEST_F(AlertSchedulerTest, HearsOnlyTheRecordsItHolds)
{
    // Kept stays; Gone is removed; Moved goes to another list first and is then removed from this one, which
    // must not stop the other list hearing it. All three sound at 12:15.
    StartWith({{"Kept", hours(12), hours(13), 900, {2}},
               {"Gone", hours(12), hours(13), 900, {2}},
               {"Moved", hours(12), hours(13), 900, {2}}});
    const auto kept = Alert(0), gone = Alert(1), moved = Alert(2);
    // A second scheduler shares the same service. Inserting Moved there first means removing it
    // from the first list must not cut the other list off.
    AlertScheduler other(service);
    other.Insert(0, moved);
    scheduler->Remove(*gone);
    scheduler->Remove(*moved);
    std::atomic<int> sounded = 0;
    for (const auto& alert : {kept, gone, moved})
        alert->AlertPlayed.Subscribe([&](AlertItem&, const std::string&) { ++sounded; });

    clock.Set(At(2025, 6, 3, 12, 15));
    // All three records still sound at 12:15, removed ones included.
    ASSERT_TRUE(Support::WaitUntil([&] { return sounded == 3; }));
    // Only Kept is refreshed by the first scheduler. Moved is refreshed once, by the other list,
    // and Gone by neither.
    EXPECT_EQ(log.Count("DBG Refreshed alert: Kept"), 1u);
    EXPECT_EQ(log.Count("DBG Refreshed alert: Gone"), 0u);
    EXPECT_EQ(log.Count("DBG Refreshed alert: Moved"), 1u);
    // The other scheduler is stopped before TearDown stops the service.
    other.Stop();
}

TEST_F(AlertSchedulerTest, SavesLandInChangeOrderUnderConcurrentChanges)
{
    StartWith({});
    constexpr int Threads = 4, Rounds = 20;
    std::vector<std::thread> threads;
    // Each thread inserts at row 0 and saves. It toggles an earlier record and saves. Every third
    // round it removes its first record and saves. Four threads interleave all of these calls.
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            std::vector<std::shared_ptr<AlertItem>> mine;
            for (int round = 0; round < Rounds; ++round) {
                auto alert = Make({"T" + std::to_string(t) + "-" + std::to_string(round), hours(8), hours(9), 900, {}});
                scheduler->Insert(0, alert);
                scheduler->WriteAlertChanges();
                mine.push_back(alert);
                // Index round/2 means each of a thread's records is toggled on two successive
                // rounds.
                auto& toggled = mine[static_cast<size_t>(round) / 2];
                toggled->SetIsEnabled(!toggled->IsEnabled());
                scheduler->Redraw(*toggled);
                scheduler->WriteAlertChanges();
                if (round % 3 == 0) {
                    scheduler->Remove(*mine.front());
                    scheduler->WriteAlertChanges();
                }
            }
        });
    for (auto& thread : threads)
        thread.join();
    // Flush is needed before reading, so the file reflects the last change and not an earlier
    // save.
    scheduler->Flush();

    const auto saved = AlertJson::Read(Support::ReadFile(AppUtils::GetDatabaseFile()));
    const auto live = scheduler->Snapshot();
    // The saved rows must match the live list in order, id and enabled state. A save landing out
    // of change order would leave a stale row.
    ASSERT_EQ(saved.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(saved[i]->Id(), live[i]->Id()) << i;
        EXPECT_EQ(saved[i]->IsEnabled(), live[i]->IsEnabled()) << i;
    }
}

} // namespace

namespace {

// The windows ahead are computed by the same rules as the day's own lists.
TEST_F(AlertSchedulerTest, WindowAheadMatchesTheDaysOwnTimes)
{
    // The cases are an ordinary day, an interval that overruns the end with a reminder after, a
    // window across midnight with a reminder before, and a window whose start equals its end.
    const std::vector<AlertSpec> cases{{"Office", hours(8), hours(17), 900, {2}, -300},
                                       {"PastTheEnd", hours(8), hours(9), 1500, {2}, 300},
                                       {"Overnight", hours(22), hours(2), 3600, {2}, -600},
                                       {"AllDay", hours(9), hours(9), 3600, {2}, 0}};
    // At Tuesday midnight, the lists computed for now hold only Tuesday's window, so they can be
    // compared with the window ahead for that date.
    clock.Set(At(2025, 6, 3)); // Tuesday midnight: the lists hold Tuesday's window alone
    for (const auto& spec : cases) {
        auto alert = Make(spec);
        DateTimeUtils::GenerateAlertTimes(*alert);
        DateTimeUtils::GenerateReminderTimes(*alert);
        const auto ahead = WindowAhead::TimesOfWindowOn(*alert, floor<days>(At(2025, 6, 3)));
        EXPECT_EQ(ahead.alerts, alert->AlertTimes()) << spec.title;
        EXPECT_EQ(ahead.reminders, alert->ReminderTimes()) << spec.title;
        // Only Tuesday is enabled, so the window on Wednesday holds no alert times.
        EXPECT_TRUE(WindowAhead::TimesOfWindowOn(*alert, floor<days>(At(2025, 6, 4))).alerts.empty()) << spec.title;
    }
}

} // namespace
