// SPDX-License-Identifier: MIT
#include "TrayMenu.h"

#include "App.h"
#include "DateTimeUtils.h"
#include "Log.h"

#include <QAction>
#include <QColor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace Chimora::ControlUtils {

namespace {

void ShowCount(QAction* liveAlerts, qsizetype count)
{
    // The count is the number of live titles, e.g. three live alerts read "Live Alerts (3)".
    liveAlerts->setText(QStringLiteral("Live Alerts (%1)").arg(count));
    // An empty submenu would open as a stub a few pixels high.
    liveAlerts->setEnabled(count > 0);
}

} // namespace

QAction* AddLiveAlertsEntry(QMenu* menu)
{
    // The submenu has menu as parent and goes with it; the action returned is the one that opens
    // it and carries the count.
    QAction* entry = menu->addMenu(new QMenu(menu));
    ShowCount(entry, 0);
    return entry;
}

void UpdateIconTrayMenu(App& application, const AlertJson::AlertList& alerts)
{
    // Nothing happens while the application has no live-alerts entry.
    if (!application.LiveAlertsEntry())
        return;
    UpdateTrayMenu(application.LiveAlertsEntry(), alerts, [&application] { application.ShowWindow_OnClick(); });
}

void UpdateTrayMenu(QAction* liveAlerts, const AlertJson::AlertList& alerts, const std::function<void()>& onClick)
{
    // A null entry, or one without a submenu, leaves nothing to update.
    QMenu* live = liveAlerts ? liveAlerts->menu() : nullptr;
    if (!live)
        return;

    QStringList titles;
    // Live means enabled and inside the alert's start and end time.
    for (const auto& alert : alerts)
        if (alert->IsEnabled() && DateTimeUtils::IsAlertBetweenStartEndTime(*alert))
            titles << QString::fromStdString(alert->Title())
                          .replace(QLatin1Char('&'), QStringLiteral("&&")); // shown as typed

    // Up to date when the entries show the live titles in their order.
    QStringList shown;
    // The entries' texts are the escaped titles they were set from, so both lists are compared in
    // the same escaped form.
    for (const auto* action : live->actions())
        shown << action->text();
    // Same titles in the same order: no rebuild and no log line.
    if (shown == titles)
        return;

    Log::Debug("Tray icon menu needs updating");
    // Removes the old entries, which the submenu owns, before the new list goes in; duplicate
    // titles each get an entry.
    live->clear();
    // Each entry runs its own copy of onClick with the submenu as context.
    for (const auto& title : titles)
        live->addAction(title, live, onClick);
    // The count follows the titles shown, not every alert passed in.
    ShowCount(liveAlerts, titles.size());
}

void StyleTrayMenu(QMenu* menu, bool dark, const QColor& accent)
{
    if (!menu)
        return;
    // Text on the accent is black or white, whichever reads better on it.
    const QColor onAccent = accent.lightnessF() > 0.6 ? Qt::black : Qt::white;
    // The border colour (%3) serves the separators too.
    menu->setStyleSheet(QStringLiteral("QMenu { background-color: %1; color: %2; border: 1px solid %3; padding: 4px; }"
                                       "QMenu::item { padding: 6px 28px 6px 12px; border-radius: 4px; }"
                                       "QMenu::item:selected { background-color: %4; color: %5; }"
                                       "QMenu::item:disabled { color: %6; }"
                                       "QMenu::separator { height: 1px; background: %3; margin: 4px 0; }")
                            .arg(dark ? QStringLiteral("#2C2C2C") : QStringLiteral("#F9F9F9"),
                                 dark ? QStringLiteral("#FFFFFF") : QStringLiteral("#1B1B1B"),
                                 dark ? QStringLiteral("#3A3A3A") : QStringLiteral("#D6D6D6"), accent.name(),
                                 onAccent.name(), dark ? QStringLiteral("#787878") : QStringLiteral("#A0A0A0")));
}

} // namespace Chimora::ControlUtils
