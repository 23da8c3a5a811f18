// SPDX-License-Identifier: MIT
#include "MainWindowViewModel.h"

#include "DateTimeUtils.h"
#include "Log.h"

#include <algorithm>

namespace Chimora {

MainWindowViewModel::MainWindowViewModel(const BaseSettings&, QObject* parent) : ViewModelBase(parent)
{
    // The blurred wallpaper is prepared here on a worker thread when UseManualBlur is set; it arrives with
    // the wallpaper work.
}

void MainWindowViewModel::SetWallpaper(const QUrl& wallpaper, std::optional<QColor> colour)
{
    SetProperty(_wallpaper, wallpaper, "Wallpaper", &MainWindowViewModel::WallpaperChanged);
    emit WallpaperColourFound(colour);
}

void MainWindowViewModel::UpdateAlerts(AlertJson::AlertList alerts)
{
    _alerts = std::move(alerts);
    const int count = static_cast<int>(std::count_if(_alerts.begin(), _alerts.end(), [](const auto& alert) {
        return alert->IsEnabled() && DateTimeUtils::IsAlertBetweenStartEndTime(*alert);
    }));
    if (count == _alertCount)
        return;
    Log::Debug("Active alert count needs updating");
    SetProperty(_isAlertCountVisible, count > 0, "IsAlertCountVisible",
                &MainWindowViewModel::IsAlertCountVisibleChanged);
    SetProperty(_alertCount, count, "AlertCount", &MainWindowViewModel::AlertCountChanged);
}

} // namespace Chimora
