// SPDX-License-Identifier: MIT
#include "AlertItem.h"
#include "DateTimeUtils.h"
#include "FakeClock.h"
#include "SoundOutput.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

using namespace Chimora;
using namespace std::chrono;
using Support::At;

namespace {

// What an alert's time hands to the sound output: which file, in which voice, and what it says of a file gone.
class AlertSound : public testing::Test {
protected:
    void SetUp() override
    {
        sound = home.Path() / "bell.wav";
        Support::WriteFile(sound, "RIFF");
        SoundOutput::SetVoicePlayer([this](const std::string& voice, const std::string&, int32_t) {
            std::lock_guard lock(mutex);
            voices.push_back(voice);
            return true;
        });
    }
    void TearDown() override
    {
        for (auto& alert : alerts)
            alert->Dispose();
        service.Stop();
        SoundOutput::SetVoicePlayer(nullptr);
    }

    // Every 15 minutes from 08:00 to 17:00 on Tuesday 3 June 2025, with a reminder 5 minutes ahead if asked.
    std::shared_ptr<AlertItem> MakeAlert(int32_t reminderOffset)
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
        alert->GetDay(2).SetIsEnabled(true);
        alert->AlertPlayed.Subscribe([this](AlertItem&, const std::string&) { ++alertEvents; });
        alert->ReminderPlayed.Subscribe([this](AlertItem&, const std::string&) { ++reminderEvents; });
        DateTimeUtils::GenerateAlertTimes(*alert);
        DateTimeUtils::GenerateReminderTimes(*alert);
        alerts.push_back(alert);
        return alert;
    }

    size_t Voiced(const std::string& voice)
    {
        std::lock_guard lock(mutex);
        return static_cast<size_t>(std::count(voices.begin(), voices.end(), voice));
    }

    Support::TempHome home;
    Support::CapturedLog log;
    Support::FakeClock clock{At(2025, 6, 3, 12, 7, 30)};
    TimerService service{2};
    std::filesystem::path sound;
    std::vector<std::shared_ptr<AlertItem>> alerts;
    std::mutex mutex;
    std::vector<std::string> voices;
    std::atomic<int> alertEvents{0}, reminderEvents{0};
};

// A sound file that is gone is said once for each alert and for each reminder, not at every time; once it is back
// and gone again, it is said again. Each plays in a voice of its own, so its next time ends its last copy.
TEST_F(AlertSound, AMissingFileIsSaidOncePerAlertAndEachPlaysInItsOwnVoice)
{
    auto alert = MakeAlert(-300);
    auto other = MakeAlert(0);
    const std::string alertLine = "WRN Alert Stretch plays nothing: its sound file " + sound.string() + " is missing";
    const std::string reminderLine =
        "WRN Reminder Stretch plays nothing: its sound file " + sound.string() + " is missing";
    alert->SetupNextAlertTask();
    alert->SetupReminderAlertTask();
    other->SetupNextAlertTask();
    struct Step {
        int minute; // after 12:00
        bool present;
        int alerts, reminders; // events in all by then
    };
    for (const Step& step : {Step{15, true, 2, 1}, Step{30, false, 4, 2}, Step{45, false, 6, 3}, Step{60, true, 8, 4},
                             Step{75, false, 10, 5}}) {
        if (step.present)
            Support::WriteFile(sound, "RIFF");
        else
            std::filesystem::remove(sound);
        clock.Set(At(2025, 6, 3, 12) + minutes(step.minute));
        ASSERT_TRUE(Support::WaitUntil([&] {
            return alertEvents == step.alerts && reminderEvents == step.reminders && alert->IsAlertTaskArmed() &&
                   other->IsAlertTaskArmed() && alert->IsReminderTaskArmed();
        })) << step.minute;
    }
    // Gone at 12:30 and 12:45 (said once for each alert and the reminder), back at 13:00, gone at 13:15.
    EXPECT_EQ(log.Count(alertLine), 4u);
    EXPECT_EQ(log.Count(reminderLine), 2u);
    EXPECT_EQ(Voiced("alert:" + alert->Id()), 2u);
    EXPECT_EQ(Voiced("reminder:" + alert->Id()), 2u);
    EXPECT_EQ(Voiced("alert:" + other->Id()), 2u);
    std::lock_guard lock(mutex);
    EXPECT_EQ(voices.size(), 6u);
}

} // namespace
