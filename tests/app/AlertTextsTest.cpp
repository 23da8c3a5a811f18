// SPDX-License-Identifier: MIT
#include "AlertItem.h"
#include "BaseSettings.h"
#include "DateTimeUtils.h"
#include "FakeClock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Chimora;
using namespace std::chrono;
using Support::At;

namespace {

// The alert runs on Tuesday from 08:00 to 17:00 every 15 minutes, with a reminder 300 seconds
// before. The clock is set to 12:07 that day.
class AlertTexts : public testing::Test {
protected:
    void SetUp() override
    {
        alert.SetIsEnabled(true);
        alert.SetStartTime(hours(8));
        alert.SetEndTime(hours(17));
        alert.SetAlertInterval(900);
        alert.SetReminderOffset(-300);
        alert.GetDay(2).SetIsEnabled(true); // Tuesday, 3 June 2025
        Refresh();
    }
    // The 24-hour setting is global, so it is put back to keep other tests on the 12-hour format.
    void TearDown() override { UseTwentyFourHourClock = false; }
    void Refresh()
    {
        DateTimeUtils::GenerateAlertTimes(alert);
        DateTimeUtils::GenerateReminderTimes(alert);
    }

    Support::FakeClock clock{At(2025, 6, 3, 12, 7)};
    AlertItem alert;
};

TEST_F(AlertTexts, DescribesTheAlert)
{
    EXPECT_EQ(alert.FormattedInterval(), "Alert every 15 minutes and reminder 5 minutes before.");
    EXPECT_EQ(alert.FormattedTimePeriod(), "8:00 AM - 5:00 PM.");
    EXPECT_EQ(alert.RepeatMessage(), "Repeats every 15 minutes.");
    EXPECT_EQ(alert.ReminderMessage(), "Reminder 5 minutes prior to alert.");
    // The first times after 12:07 are 12:15 for the alert and 12:10 for its reminder.
    EXPECT_EQ(alert.NextAlert(), "Next alert at 12:15:00 PM.");
    EXPECT_EQ(alert.NextReminder(), "Next reminder at 12:10:00 PM.");
    EXPECT_TRUE(alert.IsAlertRunning());

    UseTwentyFourHourClock = true;
    EXPECT_EQ(alert.FormattedTimePeriod(), "8:00 - 17:00.");

    // At 17:30 no time is left today. The reminder text is empty rather than a "no more" line.
    clock.Set(At(2025, 6, 3, 17, 30));
    EXPECT_EQ(alert.NextAlert(), "No more alerts.");
    EXPECT_EQ(alert.NextReminder(), "");
}

TEST_F(AlertTexts, ReminderVariations)
{
    // An offset of 0 means no reminder, so every reminder text is empty or left out.
    alert.SetReminderOffset(0);
    Refresh();
    EXPECT_EQ(alert.FormattedInterval(), "Alert every 15 minutes.");
    EXPECT_EQ(alert.ReminderMessage(), "");
    EXPECT_EQ(alert.NextReminder(), "");

    // A positive offset means after. 90 seconds reads as 1 minute and 30 seconds.
    alert.SetReminderOffset(90);
    EXPECT_EQ(alert.ReminderBeforeAfter(), "after");
    EXPECT_EQ(alert.FormattedInterval(), "Alert every 15 minutes and reminder 1 minute, 30 seconds after.");
    EXPECT_EQ(alert.ReminderMessage(), "Reminder 1 minute, 30 seconds after alert.");

    alert.SetReminderOffset(0);
    // The texts are read from the fields directly, without a refresh. 5400 seconds reads as 1 hour
    // and 30 minutes.
    alert.SetAlertInterval(5400);
    EXPECT_EQ(alert.FormattedInterval(), "Alert every 1 hour, 30 minutes.");
}

TEST_F(AlertTexts, SwitchedOffAlertHasNoNextTimes)
{
    // Once switched off and refreshed, the alert has no times to name.
    alert.SetIsEnabled(false);
    Refresh();
    EXPECT_EQ(alert.NextAlert(), "No more alerts.");
    EXPECT_EQ(alert.NextReminder(), "");
}

TEST_F(AlertTexts, MissingSoundFile)
{
    Support::TempHome home;
    EXPECT_FALSE(alert.HasMissingAlertAudioFile()); // no sound chosen is not a missing file
    const auto sound = home.Path() / "bell.wav";
    Support::WriteFile(sound, "RIFF");
    alert.SetAlertSound(sound.string());
    EXPECT_FALSE(alert.HasMissingAlertAudioFile());
    // While the alert file exists, the message names the reminder's file, and the reminder has no
    // sound set. Once the alert file is removed, the message names the alert.
    EXPECT_EQ(alert.MissingAudioFileMessage(), "Reminder audio file no longer exists.");
    std::filesystem::remove(sound);
    EXPECT_TRUE(alert.HasMissingAlertAudioFile());
    EXPECT_EQ(alert.MissingAudioFileMessage(), "Alert audio file no longer exists.");
}

} // namespace
