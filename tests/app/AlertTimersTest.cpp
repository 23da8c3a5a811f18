// SPDX-License-Identifier: MIT
#include "AlertItem.h"
#include "Clock.h"
#include "DateTimeUtils.h"
#include "FakeClock.h"
#include "SoundOutput.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

using namespace Chimora;
using namespace std::chrono;
using Support::At;

namespace {

class AlertTimers : public testing::Test {
protected:
    // The replacement player records each call as path@volume and reports success, so no audio
    // device is needed.
    void SetUp() override
    {
        sound = home.Path() / "bell.wav";
        Support::WriteFile(sound, "RIFF");
        SoundOutput::SetPlayer([this](const std::string& path, int32_t volume) {
            std::lock_guard lock(mutex);
            played.push_back(path + "@" + std::to_string(volume));
            return true;
        });
    }
    void TearDown() override
    {
        // Alerts are disposed before the service stops, so no wait of theirs outlives the fixture.
        for (auto& alert : alerts)
            alert->Dispose();
        service.Stop();
        SoundOutput::SetPlayer(nullptr);
    }

    // Tuesday 08:00 to 17:00 every 15 minutes, with the alert at volume 80 and the reminder at 30.
    // The time lists are generated here because the Setup calls arm from them.
    std::shared_ptr<AlertItem> MakeAlert(int32_t reminderOffset = 0)
    {
        auto alert = std::make_shared<AlertItem>();
        alert->SetTimerService(service);
        alert->SetTitle("Stretch");
        alert->SetIsEnabled(true);
        alert->SetStartTime(hours(8));
        alert->SetEndTime(hours(17));
        alert->SetAlertInterval(900);
        alert->SetAlertSound(sound.string());
        alert->SetAlertVolume(80);
        alert->SetReminderSound(sound.string());
        alert->SetReminderVolume(30);
        alert->SetReminderOffset(reminderOffset);
        alert->GetDay(2).SetIsEnabled(true); // Tuesday 3 June 2025
        alert->AlertPlayed.Subscribe([this](AlertItem&, const std::string& id) {
            std::lock_guard lock(mutex);
            lastId = id;
            ++alertEvents;
        });
        alert->ReminderPlayed.Subscribe([this](AlertItem&, const std::string&) { ++reminderEvents; });
        DateTimeUtils::GenerateAlertTimes(*alert);
        DateTimeUtils::GenerateReminderTimes(*alert);
        alerts.push_back(alert);
        return alert;
    }

    std::vector<std::string> Played()
    {
        std::lock_guard lock(mutex);
        return played;
    }

    Support::TempHome home;
    Support::CapturedLog log;
    Support::FakeClock clock{At(2025, 6, 3, 12, 7, 30)};
    TimerService service{2};
    std::filesystem::path sound;
    std::vector<std::shared_ptr<AlertItem>> alerts;
    std::mutex mutex;
    std::vector<std::string> played;
    std::atomic<int> alertEvents{0}, reminderEvents{0};
    std::string lastId;
};

TEST_F(AlertTimers, SoundsAtItsTimeAndArmsTheNext)
{
    auto alert = MakeAlert();
    alert->SetupNextAlertTask();
    // Because the alert is already armed, the second call logs nothing and adds no wait.
    alert->SetupNextAlertTask(); // armed already: nothing more
    EXPECT_EQ(log.Count("DBG Next alert time for Stretch: 2025-06-03 12:15:00"), 1u);
    EXPECT_EQ(service.PendingCount(), 1u);

    // One millisecond before 12:15 nothing may sound.
    clock.Set(At(2025, 6, 3, 12, 14, 59) + milliseconds(999));
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(alertEvents, 0);

    clock.Set(At(2025, 6, 3, 12, 15));
    // The wait covers both the event and the re-arm, because the event is raised before the next
    // wait exists.
    ASSERT_TRUE(Support::WaitUntil([&] { return alertEvents == 1 && alert->IsAlertTaskArmed(); }));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(lastId, alert->Id());
    }
    // The event carries the record's own id, and the player gets the alert sound at the alert
    // volume.
    EXPECT_EQ(Played(), std::vector<std::string>{sound.string() + "@80"});
    EXPECT_EQ(log.Count("DBG Sounding alert: Stretch (" + sound.string() + ")"), 1u);
    EXPECT_EQ(log.Count("DBG Next alert time for Stretch: 2025-06-03 12:30:00"), 1u);
    // There is still one pending wait, so the wait that fired was replaced rather than added to.
    EXPECT_EQ(service.PendingCount(), 1u);
}

TEST_F(AlertTimers, NothingToArm)
{
    // At 17:00:30 no alert or reminder time is left today, so both are logged as null and nothing
    // is armed.
    clock.Set(At(2025, 6, 3, 17, 0, 30));
    auto late = MakeAlert(-300);
    late->SetupNextAlertTask();
    late->SetupReminderAlertTask();
    EXPECT_EQ(log.Count("DBG Next alert time for Stretch: null"), 1u);
    EXPECT_EQ(log.Count("DBG Next reminder time for Stretch: null"), 1u);

    auto off = MakeAlert(-300);
    off->SetIsEnabled(false);
    auto noReminder = MakeAlert(0);
    // Nothing is logged from here on, and no wait is pending, not even the late alert's.
    const size_t linesBefore = log.Lines().size();
    clock.Set(At(2025, 6, 3, 12));
    off->SetupNextAlertTask();
    off->SetupReminderAlertTask();
    noReminder->SetupReminderAlertTask();
    EXPECT_EQ(log.Lines().size(), linesBefore); // a switched-off alert and an alert without reminder log nothing
    EXPECT_EQ(service.PendingCount(), 0u);
}

TEST_F(AlertTimers, ReminderSoundsWithItsOwnSoundAndVolume)
{
    auto alert = MakeAlert(-300);
    alert->SetupReminderAlertTask();
    EXPECT_EQ(log.Count("DBG Next reminder time for Stretch: 2025-06-03 12:10:00"), 1u);
    // The reminder plays its own sound at volume 30 and re-arms for 12:25. It raises no alert
    // event.
    clock.Set(At(2025, 6, 3, 12, 10));
    ASSERT_TRUE(Support::WaitUntil([&] { return reminderEvents == 1 && alert->IsReminderTaskArmed(); }));
    EXPECT_EQ(Played(), std::vector<std::string>{sound.string() + "@30"});
    EXPECT_EQ(log.Count("DBG Next reminder time for Stretch: 2025-06-03 12:25:00"), 1u);
    EXPECT_EQ(alertEvents, 0);
}

TEST_F(AlertTimers, SwitchedOffWhileArmedThenOnAgain)
{
    auto alert = MakeAlert();
    alert->SetupNextAlertTask();
    alert->SetIsEnabled(false);
    // Cancelling removes the pending wait, so 12:15 passes in silence.
    alert->CancelAlertTask();
    EXPECT_FALSE(alert->IsAlertTaskArmed());
    EXPECT_EQ(service.PendingCount(), 0u);
    clock.Set(At(2025, 6, 3, 12, 15));
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(alertEvents, 0);

    alert->SetIsEnabled(true);
    // The lists are generated again before arming. With the clock at exactly 12:15, the next time
    // chosen is 12:30.
    DateTimeUtils::GenerateAlertTimes(*alert);
    alert->SetupNextAlertTask();
    EXPECT_EQ(log.Count("DBG Next alert time for Stretch: 2025-06-03 12:30:00"), 1u);
    clock.Set(At(2025, 6, 3, 12, 30));
    ASSERT_TRUE(Support::WaitUntil([&] { return alertEvents == 1; }));
}

TEST_F(AlertTimers, AlertWithoutSoundStillLogsAndTells)
{
    auto alert = MakeAlert();
    // Even without a sound, the alert logs its sounding with an empty path and raises its event;
    // the player is never called.
    alert->SetAlertSound("");
    alert->SetupNextAlertTask();
    clock.Set(At(2025, 6, 3, 12, 15));
    // The event comes before the re-arm: wait for both, or 12:30 may be set before the next wait exists.
    ASSERT_TRUE(Support::WaitUntil([&] { return alertEvents == 1 && alert->IsAlertTaskArmed(); }));
    EXPECT_EQ(log.Count("DBG Sounding alert: Stretch ()"), 1u);
    EXPECT_TRUE(Played().empty());

    auto gone = MakeAlert();
    // This path names a file that was never written.
    gone->SetAlertSound((home.Path() / "deleted.wav").string());
    gone->SetupNextAlertTask();
    clock.Set(At(2025, 6, 3, 12, 30));
    // At 12:30 both alerts raise their events, adding two to the count, and the player still plays
    // nothing.
    ASSERT_TRUE(Support::WaitUntil([&] { return alertEvents == 3; })); // both alerts at 12:30
    EXPECT_TRUE(Played().empty());
}

TEST_F(AlertTimers, ClockMovesBackThenForward)
{
    auto alert = MakeAlert();
    alert->SetupNextAlertTask();
    // Moving the clock back and then to 12:14 must not fire the 12:15 wait early.
    clock.Set(At(2025, 6, 3, 11)); // set back by hand: the wait holds its wall-clock time
    clock.Set(At(2025, 6, 3, 12, 14));
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(alertEvents, 0);
    // It fires once at 12:15:30, and the log notes the sounding as late with its due time.
    clock.Set(At(2025, 6, 3, 12, 15, 30));
    ASSERT_TRUE(Support::WaitUntil([&] { return alertEvents == 1; }));
    EXPECT_EQ(Played().size(), 1u);
    EXPECT_EQ(log.Count("INF Alert Stretch sounded late, due at 2025-06-03 12:15:00"), 1u);
}

TEST_F(AlertTimers, TimeMissedWhileAsleepSoundsOnceLateThenArmsTheNext)
{
    auto alert = MakeAlert(-300);
    alert->SetupNextAlertTask();
    alert->SetupReminderAlertTask();
    // Woke at 12:50: 12:15, 12:30 and 12:45 (reminders 12:10 ... 12:40) were slept through.
    clock.Set(At(2025, 6, 3, 12, 50));
    ASSERT_TRUE(Support::WaitUntil([&] {
        return alertEvents == 1 && reminderEvents == 1 && alert->IsAlertTaskArmed() && alert->IsReminderTaskArmed();
    }));
    EXPECT_EQ(Played().size(), 2u);
    EXPECT_EQ(log.Count("INF Alert Stretch sounded late, due at 2025-06-03 12:15:00"), 1u);
    EXPECT_EQ(log.Count("INF Reminder Stretch sounded late, due at 2025-06-03 12:10:00"), 1u);
    EXPECT_EQ(log.Count("DBG Next alert time for Stretch: 2025-06-03 13:00:00"), 1u);
    EXPECT_EQ(log.Count("DBG Next reminder time for Stretch: 2025-06-03 12:55:00"), 1u);
    EXPECT_EQ(service.PendingCount(), 2u);
    EXPECT_EQ(alertEvents, 1);
}

// The sound decodes and starts on the continuation's thread; a command may cancel the alert meanwhile.
TEST_F(AlertTimers, CancelWhileTheSoundPlaysKeepsTheAlertFromReArming)
{
    // Each case runs a command while the player is blocked. armedAfter records whether the command
    // itself leaves a wait armed.
    struct Case {
        const char* name;
        void (*command)(AlertItem& alert);
        bool armedAfter; // only by the command itself
    };
    const Case cases[] = {
        {"cancelled", [](AlertItem& alert) { alert.CancelAlertTask(); }, false},
        {"deleted", [](AlertItem& alert) { alert.Dispose(); }, false},
        {"switched_off",
         [](AlertItem& alert) {
             alert.SetIsEnabled(false);
             alert.CancelAlertTask();
         },
         false},
        {"edited",
         [](AlertItem& alert) {
             alert.CancelAlertTask();
             alert.SetupNextAlertTask();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock goes back to 12:07:30 because the previous case left it at 12:15.
        clock.Set(At(2025, 6, 3, 12, 7, 30));
        // A one-worker service per case, so Stop can wait for the blocked continuation to finish.
        TimerService own(1);
        auto alert = MakeAlert();
        alert->SetTimerService(own);
        auto entered = std::make_shared<std::latch>(1);
        auto release = std::make_shared<std::latch>(1);
        // The latches are held by shared pointer, so they outlive this iteration while the
        // installed player still refers to them.
        SoundOutput::SetPlayer([entered, release](const std::string&, int32_t) {
            entered->count_down();
            release->wait();
            return true;
        });
        alert->SetupNextAlertTask();
        const int eventsBefore = alertEvents;
        const size_t rearmsBefore = log.Count("DBG Next alert time for Stretch: 2025-06-03 12:30:00");

        clock.Set(At(2025, 6, 3, 12, 15));
        // Once the player is entered, the command runs while the sound is mid-play.
        entered->wait();
        c.command(*alert);
        release->count_down();
        own.Stop(); // lets the continuation finish

        EXPECT_EQ(alert->IsAlertTaskArmed(), c.armedAfter);
        // In every case no event is raised. The only 12:30 arm is the one the edit makes itself.
        EXPECT_EQ(alertEvents, eventsBefore);
        EXPECT_EQ(log.Count("DBG Next alert time for Stretch: 2025-06-03 12:30:00"), rearmsBefore + c.armedAfter);
        alert->Dispose();
    }
}

// A record deleted while its sounding is being told (the list hears it, and the user deletes it at that moment)
// is not armed again once the telling is over.
TEST_F(AlertTimers, DeletedWhileItsSoundingIsToldStaysUnarmed)
{
    auto alert = MakeAlert();
    // Disposing from inside the event handler means the continuation finds the record deleted when
    // it comes to re-arm.
    alert->AlertPlayed.Subscribe([](AlertItem& sender, const std::string&) { sender.Dispose(); });
    alert->SetupNextAlertTask();
    clock.Set(At(2025, 6, 3, 12, 15));
    ASSERT_TRUE(Support::WaitUntil([&] { return alertEvents == 1; }));
    service.Stop(); // lets the continuation finish
    EXPECT_FALSE(alert->IsAlertTaskArmed());
    EXPECT_EQ(log.Count("DBG Next alert time for Stretch: 2025-06-03 12:30:00"), 0u);
}

TEST_F(AlertTimers, RacingArmsAndCancelsNeverDoubleOrFireCancelled)
{
    // Twenty alerts and six threads each run fifty rounds of arm calls. Each thread cancels first
    // on every third round, offset by its index, so arms and cancels race on the same records.
    constexpr int Alerts = 20, Threads = 6;
    for (int i = 0; i < Alerts; ++i)
        MakeAlert();
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round)
                for (auto& alert : alerts) {
                    if ((round + t) % 3 == 0)
                        alert->CancelAlertTask();
                    alert->SetupNextAlertTask();
                }
        });
    for (auto& thread : threads)
        thread.join();
    for (auto& alert : alerts)
        alert->SetupNextAlertTask();
    // Exactly one pending wait per alert after the races shows that no arm was doubled.
    EXPECT_EQ(service.PendingCount(), static_cast<size_t>(Alerts)); // one wait each, whatever the interleaving

    clock.Set(At(2025, 6, 3, 12, 15));
    // At 12:15 each alert sounds once and re-arms, so the pending count is back to 20.
    ASSERT_TRUE(Support::WaitUntil([&] { return alertEvents == Alerts && service.PendingCount() == Alerts; }));

    // Cancelled waits stay silent when their time comes.
    for (auto& alert : alerts)
        alert->Dispose();
    clock.Set(At(2025, 6, 3, 12, 30));
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_EQ(alertEvents, Alerts);
    EXPECT_EQ(Played().size(), static_cast<size_t>(Alerts));
}

// An alert readies its sound shortly before its time (five seconds), not when it is armed far ahead, so that
// only the alerts due soon cost a decode; the reminder readies its own sound.
class AlertTimersPrepare : public AlertTimers {
protected:
    // The preparer records each path it is asked to ready.
    void SetUp() override
    {
        AlertTimers::SetUp();
        chime = home.Path() / "chime.wav";
        Support::WriteFile(chime, "RIFF");
        SoundOutput::SetPreparer([this](const std::string& path) {
            std::lock_guard lock(mutex);
            prepared.push_back(path);
        });
    }
    // The base disposes the alerts first, then the alerts' own service is stopped.
    void TearDown() override
    {
        AlertTimers::TearDown();
        own.Stop();
        SoundOutput::SetPreparer(nullptr);
    }

    std::vector<std::string> Prepared()
    {
        std::lock_guard lock(mutex);
        return prepared;
    }

    // Moves the clock on and waits until the service, on its one worker, has run everything now due.
    void SetClock(LocalDateTime now)
    {
        clock.Set(now);
        std::atomic<bool> probed{false};
        // The probe is due at now itself. The flag lives on this stack frame, so the probe must
        // have run before SetClock returns.
        own.Schedule(now, [&] { probed = true; });
        ASSERT_TRUE(Support::WaitUntil([&] { return probed.load(); }));
    }

    // The reminder gets a different file, so the prepared list shows which sound was readied. The
    // alert is moved to the one-worker service.
    std::shared_ptr<AlertItem> MakeOwnAlert()
    {
        auto alert = MakeAlert(-300);
        alert->SetReminderSound(chime.string());
        alert->SetTimerService(own);
        return alert;
    }

    TimerService own{1};
    std::filesystem::path chime;
    std::vector<std::string> prepared;
};

TEST_F(AlertTimersPrepare, ReadiesEachSoundFiveSecondsBeforeItsTime)
{
    auto alert = MakeOwnAlert();
    alert->SetupNextAlertTask();     // 12:15:00
    alert->SetupReminderAlertTask(); // 12:10:00
    // 12:09:54 is six seconds before the reminder, one second too early.
    SetClock(At(2025, 6, 3, 12, 9, 54));
    EXPECT_TRUE(Prepared().empty());

    SetClock(At(2025, 6, 3, 12, 9, 55));
    EXPECT_EQ(Prepared(), std::vector<std::string>{chime.string()});
    SetClock(At(2025, 6, 3, 12, 10));
    ASSERT_TRUE(Support::WaitUntil([&] { return reminderEvents == 1 && alert->IsReminderTaskArmed(); }));
    EXPECT_EQ(Played(), std::vector<std::string>{chime.string() + "@30"});

    // The alert readies at 12:14:55, five seconds before 12:15.
    SetClock(At(2025, 6, 3, 12, 14, 55));
    EXPECT_EQ(Prepared(), (std::vector<std::string>{chime.string(), sound.string()}));
    SetClock(At(2025, 6, 3, 12, 15));
    ASSERT_TRUE(Support::WaitUntil([&] { return alertEvents == 1 && alert->IsAlertTaskArmed(); }));

    alert->Dispose();

    // Armed closer to its time than that: readied at once.
    SetClock(At(2025, 6, 3, 12, 29, 57));
    auto soon = MakeOwnAlert();
    soon->SetupNextAlertTask();
    SetClock(At(2025, 6, 3, 12, 29, 57));
    EXPECT_EQ(Prepared(), (std::vector<std::string>{chime.string(), sound.string(), sound.string()}));
    soon->Dispose();
    own.Stop();
}

TEST_F(AlertTimersPrepare, NothingIsReadiedForAWaitCancelledOrAlreadyLate)
{
    struct Case {
        const char* name;
        void (*command)(AlertItem& alert);
        std::vector<LocalDateTime> clock; // set in turn after arming at 12:07:30 for 12:15
        int events;
    };
    const Case cases[] = {
        {"switched_off",
         [](AlertItem& alert) {
             alert.SetIsEnabled(false);
             alert.CancelAlertTask();
         },
         {At(2025, 6, 3, 12, 14, 55), At(2025, 6, 3, 12, 15)},
         0},
        {"deleted", [](AlertItem& alert) { alert.Dispose(); }, {At(2025, 6, 3, 12, 14, 55), At(2025, 6, 3, 12, 15)}, 0},
        {"without_sound",
         [](AlertItem& alert) { alert.SetAlertSound(""); },
         {At(2025, 6, 3, 12, 14, 55), At(2025, 6, 3, 12, 15)},
         1},
        // Woken after its time: it sounds at once, with no time to ready anything first.
        {"slept_through", [](AlertItem&) {}, {At(2025, 6, 3, 12, 15, 30)}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetClock(At(2025, 6, 3, 12, 7, 30));
        auto alert = MakeOwnAlert();
        const int eventsBefore = alertEvents;
        alert->SetupNextAlertTask();
        c.command(*alert);
        for (const auto time : c.clock)
            SetClock(time);
        ASSERT_TRUE(Support::WaitUntil([&] { return alertEvents == eventsBefore + c.events; }));
        alert->Dispose();
        EXPECT_TRUE(Prepared().empty());
    }
    own.Stop();
}

TEST(AlertTimersRealClock, ShortIntervalsSoundNoEarlierThanTheirTimes)
{
    TimerService service(2);
    // The start is the next whole second after now, so the first time is still ahead when armed.
    const auto start = floor<seconds>(Clock::Now()) + seconds(1);
    auto alert = std::make_shared<AlertItem>();
    alert->SetTimerService(service);
    alert->SetIsEnabled(true);
    // Subtracting the whole day leaves the time of day. Start and end are three seconds apart with
    // a 1-second interval.
    alert->SetStartTime(start - floor<days>(start));
    alert->SetEndTime(start - floor<days>(start) + seconds(3));
    alert->SetAlertInterval(1);
    for (int day = 0; day < 7; ++day)
        alert->GetDay(day).SetIsEnabled(true);
    std::mutex mutex;
    std::vector<LocalDateTime> soundedAt;
    alert->AlertPlayed.Subscribe([&](AlertItem&, const std::string&) {
        std::lock_guard lock(mutex);
        soundedAt.push_back(Clock::Now());
    });
    DateTimeUtils::GenerateAlertTimes(*alert);
    alert->SetupNextAlertTask();
    ASSERT_TRUE(Support::WaitUntil([&] {
        std::lock_guard lock(mutex);
        return soundedAt.size() >= 3;
    }));
    alert->Dispose();
    std::lock_guard lock(mutex);
    // Each of the first three soundings must come at or after its scheduled second, never before.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_GE(soundedAt[i], start + seconds(i)) << i;
}

} // namespace
