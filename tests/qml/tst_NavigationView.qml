import QtQuick
import QtTest
import Chimora

Item {
    width: 800
    height: 600

    NavigationView {
        id: nav
        anchors.fill: parent
        settingsText: "Einstellungen"
        menuItems: [
            NavigationViewItem { id: alerts; text: "Alerts"; tag: "HomePage"; symbol: "AlertUrgent"; badgeValue: 3; badgeVisible: true }
        ]
        footerMenuItems: [
            NavigationViewItem { id: help; text: "Help"; tag: "HelpPage"; visible: false }
        ]
        Component.onCompleted: select(alerts)
    }

    TestCase {
        name: "NavigationView"
        when: windowShown

        function test_starts_closed_and_opens_to_its_length() {
            verify(!nav.isPaneOpen)
            verify(alerts.compact)
            nav.isPaneOpen = true
            tryCompare(alerts, "compact", false)
            nav.isPaneOpen = false
        }

        function test_settings_item_is_known_by_its_flag_in_any_language() {
            verify(nav.settingsItem.isSettingsItem)
            compare(nav.settingsItem.text, "Einstellungen")
            mouseClick(nav.settingsItem)
            compare(nav.selectedItem, nav.settingsItem)
            verify(nav.settingsItem.selected)
            verify(!alerts.selected)
            mouseClick(alerts)
            compare(nav.selectedItem, alerts)
        }

        function test_hidden_item_is_selectable_by_code() {
            verify(!help.visible)
            nav.select(help)
            compare(nav.selectedItem.tag, "HelpPage")
            nav.select(alerts)
        }
    }
}
