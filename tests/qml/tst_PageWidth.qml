// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Chimora

// On a wide window a page's content keeps to 900 pixels and stays centred; on a narrow one it keeps 20 either side.
Item {
    id: root
    width: 1900
    height: 700

    ListModel {
        id: alerts
        ListElement {
            Id: "a1"; Title: "Stretch"; FormattedTimePeriod: "8:00 AM - 5:00 PM"; FormattedInterval: "every 15 minutes"
            IsEnabled: true; IsAlertRunning: false; HasMissingAlertAudioFile: false; MissingAudioFileMessage: ""
            NextAlert: ""; NextReminder: ""; AlertOpacity: 1; SundayOpacity: 1; MondayOpacity: 1; TuesdayOpacity: 1
            WednesdayOpacity: 1; ThursdayOpacity: 1; FridayOpacity: 1; SaturdayOpacity: 1
        }
    }

    HomePage {
        id: home
        width: root.width
        height: root.height
        viewModel: ({ Alerts: alerts, HasAlerts: true })
    }

    SettingsPage {
        id: settings
        y: root.height
        width: root.width
        height: root.height
        viewModel: ({ AppThemes: ["System", "Light", "Dark"], CurrentAppTheme: "Light", SupportsTransparency: true,
                      IsManualBlurCapable: false, VersionText: "Version 1.0.4", HomeAddress: "" })
    }

    TestCase {
        name: "PageWidth"
        when: windowShown

        function check(item, page, name) {
            const expected = Math.min(page.width - 40, 900)
            const x = item.mapToItem(page, 0, 0).x
            fuzzyCompare(item.width, expected, 1, name + " width at " + page.width)
            fuzzyCompare(x, (page.width - expected) / 2, 1, name + " centred at " + page.width)
        }

        // Also when the window changes its width after the page was made.
        function test_content_keeps_to_its_widest_and_centres() {
            for (const width of [1900, 852, 1232, 1900]) {
                root.width = width
                const list = findChild(home, "AlertRepeater")
                list.forceLayout()
                tryVerify(() => list.itemAtIndex(0) && Math.abs(list.itemAtIndex(0).width - Math.min(width - 40, 900)) < 1)
                check(list.itemAtIndex(0), home, "alert card")
                check(findChild(settings, "AppThemeCard"), settings, "settings card")
            }
        }
    }
}
