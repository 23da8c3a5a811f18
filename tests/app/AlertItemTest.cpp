// SPDX-License-Identifier: MIT
#include "AlertItem.h"

#include <gtest/gtest.h>

#include <regex>

using namespace Chimora;

namespace {

// A newly constructed AlertItem has an empty title, no sounds, a 900-second interval, a zero start
// time and no offset. It is switched off, with no days enabled and no computed times. Two fresh
// records never share an id.
TEST(AlertItem, FreshRecord)
{
    AlertItem alert;
    // The id must be a lowercase version-4 UUID: the first digit of the third group is 4, and the
    // first digit of the fourth group is 8, 9, a or b.
    EXPECT_TRUE(
        std::regex_match(alert.Id(), std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << alert.Id();
    EXPECT_EQ(alert.Title(), "");
    EXPECT_EQ(alert.TitleValue(), std::string()); // an empty string, not a missing one
    EXPECT_EQ(alert.AlertSound(), "");
    EXPECT_EQ(alert.ReminderSound(), "");
    EXPECT_EQ(alert.AlertInterval(), 900);
    EXPECT_EQ(alert.StartTime(), Ticks::zero());
    EXPECT_EQ(alert.ReminderOffset(), 0);
    EXPECT_FALSE(alert.IsEnabled());
    EXPECT_EQ(alert.AlertOpacity(), 0.5);
    // Days are indexed 0 to 6. Each starts switched off at the dimmed opacity 0.15.
    for (int day = 0; day < 7; ++day) {
        EXPECT_FALSE(alert.GetDay(day).IsEnabled());
        EXPECT_EQ(alert.GetDay(day).Opacity(), 0.15);
    }
    EXPECT_TRUE(alert.AlertTimes().empty());
    EXPECT_TRUE(alert.ReminderTimes().empty());
    EXPECT_NE(AlertItem().Id(), alert.Id());
}

// The opacities are derived when they are read. Enabling the alert and its Monday lifts both to
// 1.0 with no refresh call between.
TEST(AlertItem, DerivedValuesFollowAtNextRead)
{
    AlertItem alert;
    alert.SetIsEnabled(true);
    alert.Monday().SetIsEnabled(true);
    EXPECT_EQ(alert.AlertOpacity(), 1.0);
    // Index 1 is the day Monday() returned, so its opacity follows that day's switch.
    EXPECT_EQ(alert.GetDay(1).Opacity(), 1.0);
    alert.Dispose(); // nothing armed: nothing visible changes
    EXPECT_TRUE(alert.IsEnabled());
}

TEST(AlertItem, EventsReachEverySubscriberUntilUnsubscribed)
{
    AlertItem alert;
    std::vector<std::string> seen;
    // Subscribe returns the id that Unsubscribe later takes. Handlers run in the order they were
    // subscribed, so the first entry comes from this handler.
    const int first =
        alert.AlertPlayed.Subscribe([&](AlertItem&, const std::string& id) { seen.push_back("1:" + id); });
    alert.AlertPlayed.Subscribe([&](AlertItem& sender, const std::string&) { seen.push_back(sender.Title()); });
    alert.SetTitle("Stretch");
    alert.AlertPlayed.Raise(alert, alert.Id());
    alert.AlertPlayed.Unsubscribe(first);
    alert.AlertPlayed.Raise(alert, alert.Id());
    // The first Raise reaches both handlers. The second reaches only the one still subscribed,
    // which reads the sender's current title.
    EXPECT_EQ(seen, (std::vector<std::string>{"1:" + alert.Id(), "Stretch", "Stretch"}));
    EXPECT_FALSE(alert.ReminderPlayed.HasSubscribers());
}

} // namespace
