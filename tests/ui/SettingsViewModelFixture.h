// SPDX-License-Identifier: MIT
#pragma once
// The settings page's model over a real settings file in a temporary home, with the settings route whose
// effects it records, as the program builds them.
#include "FileUtils.h"
#include "SettingsChanges.h"
#include "SettingsRoute.h"
#include "SettingsStore.h"
#include "SettingsViewModel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Chimora::Support {

class SettingsViewModelTest : public testing::Test {
protected:
    SettingsViewModelTest()
    {
        FileUtils::UseSettingsStore(&store);
        subscription = store.Subscribe([this](const BaseSettings&) { ++writes; });
    }
    ~SettingsViewModelTest() override
    {
        model.reset();
        route.reset();
        changes.reset();
        subscription.Reset();
        FileUtils::UseSettingsStore(nullptr);
        UseTwentyFourHourClock = false;
    }

    SettingsRoute::Targets Targets()
    {
        SettingsRoute::Targets targets;
        targets.applyTheme = [this](ThemeVariant v) { effects.push_back("theme " + std::to_string(int(v))); };
        targets.applyAccent = [this](const QColor& c) {
            effects.push_back("accent " + (c.isValid() ? c.name(QColor::HexRgb).toUpper().toStdString() : "desktop"));
        };
        targets.applyTransparency = [this] { effects.push_back("transparency"); };
        targets.setManualBlur = [this](bool on) { effects.push_back(on ? "blur on" : "blur off"); };
        targets.redrawTimes = [this] { effects.push_back("redraw"); };
        targets.keepAwake = [this](bool on) { effects.push_back(on ? "awake on" : "awake off"); };
        return targets;
    }
    SettingsViewModel::Hooks Recording()
    {
        SettingsViewModel::Hooks hooks;
        hooks.changes = changes.get();
        hooks.platformAccentColor = [this] { return platformAccent; };
        hooks.confirmResetAccent = [this](std::function<void()> onReset) {
            effects.push_back("confirm");
            pendingReset = std::move(onReset);
        };
        return hooks;
    }
    void Make(const std::string& file = {})
    {
        if (!file.empty())
            Support::WriteFile(std::filesystem::path(store.Path()), file);
        // As the program starts: what the file holds is in effect before the page is first shown.
        changes = std::make_unique<SettingsChanges>(store);
        route = std::make_unique<SettingsRoute>(*changes, store.Read(), Targets());
        model = std::make_unique<SettingsViewModel>(Recording());
    }
    // The effects, once what the hooks posted has run.
    std::vector<std::string> Effects()
    {
        // Work posted by posted work runs in a later round.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::sendPostedEvents();
        return effects;
    }

    Support::TempHome home;
    Support::CapturedLog log;
    SettingsStore store;
    SettingsStore::Subscription subscription;
    int writes = 0;
    std::vector<std::string> effects;
    std::optional<Color> platformAccent;
    std::function<void()> pendingReset;
    std::unique_ptr<SettingsChanges> changes;
    std::unique_ptr<SettingsRoute> route;
    std::unique_ptr<SettingsViewModel> model;
};

} // namespace Chimora::Support
