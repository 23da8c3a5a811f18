// SPDX-License-Identifier: MIT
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
            NavigationViewItem { id: alerts; text: "Alerts"; tag: "HomePage"; symbol: "AlertUrgent"; badgeValue: 3; badgeVisible: true; badgeName: "AlertsBadge" }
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

        function test_pane_button_names_what_it_does_in_a_tooltip() {
            const toggle = nav.paneToggle
            compare(toggle.text, "Open Navigation")
            mouseMove(toggle)
            tryCompare(toggle.toolTip, "visible", true)
            compare(toggle.toolTip.text, "Open Navigation")
            mouseClick(toggle)
            compare(toggle.text, "Close Navigation")
            mouseClick(toggle)
            mouseMove(nav, nav.width - 10, nav.height - 10)
            tryCompare(toggle.toolTip, "visible", false)
        }

        function test_up_and_down_move_the_focus_between_visible_items() {
            alerts.forceActiveFocus()
            keyClick(Qt.Key_Down)
            verify(nav.settingsItem.activeFocus, "the hidden help item is skipped")
            keyClick(Qt.Key_Down)
            verify(nav.settingsItem.activeFocus, "the last item keeps the focus")
            keyClick(Qt.Key_Up)
            verify(alerts.activeFocus)
            keyClick(Qt.Key_Up)
            verify(nav.paneToggle.activeFocus)
            keyClick(Qt.Key_Up)
            verify(nav.paneToggle.activeFocus)
            compare(nav.selectedItem, alerts, "moving the focus selects nothing")
        }

        // Items take the focus from a click and from Tab, in the pane's order, and show the content they
        // make on first show.
        function test_items_take_the_focus_from_clicks_and_tab() {
            mouseClick(nav.settingsItem)
            verify(nav.settingsItem.activeFocus, "a click focuses the item")
            mouseClick(alerts)
            verify(alerts.activeFocus, "a click focuses the item")
            nav.paneToggle.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(alerts.activeFocus, "Tab goes from the pane's button to the first item")
            keyClick(Qt.Key_Tab)
            verify(nav.settingsItem.activeFocus, "Tab skips the hidden help item")
            verify(help.contentItem === null, "the hidden item made no content")
            verify(alerts.contentItem !== null, "a shown item made its content")
        }

        // Closed or open, the count keeps clear of the symbol and shows all of its digits inside its item.
        function test_the_badge_leaves_the_symbol_clear_and_shows_every_digit() {
            alerts.badgeValue = 1239
            for (const open of [false, true]) {
                nav.isPaneOpen = open
                tryCompare(alerts, "width", open ? nav.openPaneLength : nav.compactPaneLength)
                const badge = findChild(alerts, "AlertsBadge")
                const icon = alerts.contentItem.children[0]
                const b = badge.mapToItem(alerts, 0, 0, badge.width, badge.height)
                const i = icon.mapToItem(alerts, 0, 0, icon.width, icon.height)
                const where = open ? "open" : "closed"
                verify(b.x >= 0 && b.x + b.width <= alerts.width && b.y >= 0 && b.y + b.height <= alerts.height,
                       where + ": inside its item")
                verify(b.x >= i.x + i.width || b.x + b.width <= i.x || b.y >= i.y + i.height || b.y + b.height <= i.y,
                       where + ": clear of the symbol")
                verify(badge.width >= badge.label.implicitWidth + 8, where + ": every digit")
                compare(badge.label.text, "1239")
            }
            nav.isPaneOpen = false
            alerts.badgeValue = 3
        }

        function test_hidden_item_is_selectable_by_code() {
            verify(!help.visible)
            nav.select(help)
            compare(nav.selectedItem.tag, "HelpPage")
            nav.select(alerts)
        }
    }
}
