/*
 * Keeps the tray's live-alerts submenu current: UpdateIconTrayMenu passes the tray icon's context
 * menu to UpdateTrayMenu, which expects exactly three entries with a "Live Alerts" submenu second,
 * gathers the titles of enabled alerts that are now inside their window, and rebuilds that submenu
 * and its counted label only when the titles differ from those shown.
 */
#include "TrayMenu.h"

#include "App.h"
#include "DateTimeUtils.h"
#include "Log.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace Chimora::ControlUtils {

void UpdateIconTrayMenu(App& application, const AlertJson::AlertList& alerts)
{
    if (!application.TrayIcon())
        return;
    UpdateTrayMenu(application.TrayIcon()->contextMenu(), alerts, [&application] { application.ShowWindow_OnClick(); });
}

void UpdateTrayMenu(QMenu* menu, const AlertJson::AlertList& alerts, const std::function<void()>& onClick)
{
    if (!menu)
        return;
    const auto entries = menu->actions();
    // Any other menu shape is left as it is rather than edited in the wrong place.
    if (entries.size() != 3)
        return;
    QMenu* live = entries[1]->menu();
    if (!live || entries[1]->text().isEmpty() || !entries[1]->text().startsWith(QStringLiteral("Live Alerts")))
        return;

    QStringList titles;
    for (const auto& alert : alerts)
        if (alert->IsEnabled() && DateTimeUtils::IsAlertBetweenStartEndTime(*alert))
            titles << QString::fromStdString(alert->Title()).replace(QLatin1Char('&'), QStringLiteral("&&")); // shown as typed

    // Up to date when the entries show the live titles in their order.
    QStringList shown;
    for (const auto* action : live->actions())
        shown << action->text();
    if (shown == titles)
        return;

    Log::Debug("Tray icon menu needs updating");
    live->clear();
    for (const auto& title : titles)
        live->addAction(title, live, onClick);
    // For example, two live alerts label the entry "Live Alerts (2)".
    entries[1]->setText(QStringLiteral("Live Alerts (%1)").arg(titles.size()));
}

} // namespace Chimora::ControlUtils
