// SPDX-License-Identifier: MIT
#pragma once

// The alert list page's model over a fresh home and a fake clock, with its hooks recorded.
#include "AlertFormModel.h"
#include "AppUtils.h"
#include "FakeClock.h"
#include "HomePageViewModel.h"
#include "RunUntil.h"
#include "TestSupport.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Chimora::Support {

// Builds an alert with a new Id, active from 08:00 to 17:00 every 900 seconds on days 1 to 5, with
// no sound set.
inline std::shared_ptr<AlertItem> MakeAlert(const std::string& title, bool enabled)
{
    auto alert = std::make_shared<AlertItem>();
    alert->SetId(AlertItem::NewId());
    alert->SetTitle(title);
    alert->SetStartTime(std::chrono::hours(8));
    alert->SetEndTime(std::chrono::hours(17));
    alert->SetAlertInterval(900);
    alert->SetIsEnabled(enabled);
    for (int day = 1; day <= 5; ++day)
        alert->GetDay(day).SetIsEnabled(true);
    return alert;
}

// The fixture writes the stored list, builds the model over it, and records each hook call in
// badges, trays or dialogs.
class HomePageViewModelTest : public testing::Test {
protected:
    void Start(const AlertJson::AlertList& stored)
    {
        AppUtils::WriteDb(stored);
        model = std::make_unique<HomePageViewModel>(timers);
        // With Fatal reporting, the tester aborts the test on the first change to the list model
        // that breaks item-model rules.
        tester = std::make_unique<QAbstractItemModelTester>(model->Alerts(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The hooks are passed in this order: badge, tray, delete confirmation and form dialog.
        // The third hook runs the delete only while confirm is true, as a user answering the
        // prompt.
        model->SetHooks({[this](const auto& alerts) { badges.push_back(alerts.size()); },
                         [this](const auto& alerts) { trays.push_back(alerts.size()); },
                         [this](std::function<void()> onDelete) {
                             if (confirm)
                                 onDelete();
                         },
                         [this](HomePageViewModel::AlertFormDialog dialog) { dialogs.push_back(std::move(dialog)); }});
        model->Start();
        // Waits until the rows equal the stored count, then delivers any queued notifications so
        // the hook records are up to date.
        ASSERT_TRUE(Support::RunUntil([&] { return model->Alerts()->rowCount() == static_cast<int>(stored.size()); }));
        QCoreApplication::processEvents();
    }

    QString IdAt(int row) const
    {
        return model->Alerts()->data(model->Alerts()->index(row), AlertListModel::IdRole).toString();
    }
    QVariant At(int row, int role) const { return model->Alerts()->data(model->Alerts()->index(row), role); }
    std::string Stored() const { return Support::ReadFile(AppUtils::GetDatabaseFile()); }

    void TearDown() override
    {
        // The tester watches model->Alerts(), so it must go before the model. Timers stop last.
        tester.reset();
        model.reset();
        timers.Stop();
    }

    Support::TempHome home;
    Support::FakeClock clock{Support::At(2025, 6, 3, 12, 7, 30)}; // a Tuesday
    TimerService timers;
    std::unique_ptr<HomePageViewModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::vector<size_t> badges;
    std::vector<size_t> trays;
    bool confirm = true;
    // The create and edit dialogs asked for; a test confirms one by running its OnSave, cancels it by not.
    std::vector<HomePageViewModel::AlertFormDialog> dialogs;
};

} // namespace Chimora::Support
