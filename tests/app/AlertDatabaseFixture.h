// SPDX-License-Identifier: MIT
#pragma once

// The example alert of the file form, byte for byte, and a fixture with a fresh home for the alert database tests.
#include "AppUtils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Chimora::Support {

// The exact text Write gives for ExampleAlert(), compared byte for byte. It fixes the member
// order, the doubled backslashes and the lack of spaces. SortOrder, AlertInterval and the weekend
// days are not set by ExampleAlert, so their values here are the ones a new AlertItem starts with.
inline const std::string ExampleLine =
    R"([{"Id":"0b6e7f52-4c1d-4e0a-9d3b-2a5c8e1f7a90","Title":"Stretch","SortOrder":0,)"
    R"("AlertSound":"C:\\Users\\user\\Documents\\Brenwick\\Chimora\\Sounds\\bell.wav",)"
    R"("ReminderSound":"C:\\Windows\\Media\\chimes.wav","StartTime":"08:00:00","EndTime":"17:00:00",)"
    R"("AlertInterval":900,"ReminderOffset":-300,"ReminderVolume":80,"AlertVolume":100,"IsEnabled":true,)"
    R"("Sunday":{"IsEnabled":false},"Monday":{"IsEnabled":true},"Tuesday":{"IsEnabled":true},)"
    R"("Wednesday":{"IsEnabled":true},"Thursday":{"IsEnabled":true},"Friday":{"IsEnabled":true},)"
    R"("Saturday":{"IsEnabled":false}}])";

// Returns a new object on each call, so a test may change its copy without affecting another test.
inline std::shared_ptr<AlertItem> ExampleAlert()
{
    auto alert = std::make_shared<AlertItem>();
    alert->SetId("0b6e7f52-4c1d-4e0a-9d3b-2a5c8e1f7a90");
    alert->SetTitle("Stretch");
    alert->SetAlertSound("C:\\Users\\user\\Documents\\Brenwick\\Chimora\\Sounds\\bell.wav");
    alert->SetReminderSound("C:\\Windows\\Media\\chimes.wav");
    alert->SetStartTime(std::chrono::hours(8));
    alert->SetEndTime(std::chrono::hours(17));
    alert->SetReminderOffset(-300);
    alert->SetReminderVolume(80);
    alert->SetAlertVolume(100);
    alert->SetIsEnabled(true);
    // Days 1 to 5 map to Monday to Friday in ExampleLine, so GetDay(0) is Sunday and GetDay(6) is
    // Saturday.
    for (int day = 1; day <= 5; ++day)
        alert->GetDay(day).SetIsEnabled(true);
    return alert;
}

// Each test gets its own TempHome and captured log. File() is alerts.json inside that home's app
// folder.
class AlertDatabaseTest : public testing::Test {
protected:
    std::filesystem::path File() const { return home.AppFolder() / "alerts.json"; }
    void Store(const std::string& text) { Support::WriteFile(File(), text); }
    std::vector<std::filesystem::path> SetAsideCopies() const
    {
        // Damaged originals are set aside under this prefix so that a later save cannot overwrite
        // them.
        return Support::FilesStartingWith(home.AppFolder(), "alerts.json.unreadable-");
    }

    Support::TempHome home;
    Support::CapturedLog log;
};

} // namespace Chimora::Support
