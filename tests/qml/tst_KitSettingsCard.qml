// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Chimora

Item {
    width: 500
    height: 300

    Column {
        width: 400
        spacing: 4
        SettingsCard {
            id: link
            width: parent.width
            header: "Documentation"
            description: "Opens the web page"
            isClickable: true
            actionSymbol: "Open"
        }
        SettingsCard {
            id: setting
            width: parent.width
            header: "Start minimized"
            ToggleSwitch { id: toggle }
        }
    }

    SignalSpy { id: clicked; target: link; signalName: "clicked" }
    SignalSpy { id: settingClicked; target: setting; signalName: "clicked" }

    TestCase {
        name: "KitSettingsCard"
        when: windowShown

        function init() {
            clicked.clear()
            settingClicked.clear()
        }

        function test_a_clickable_card_is_pressed_by_click_space_and_enter() {
            const cases = [["click", () => mouseClick(link)], ["space", () => keyClick(Qt.Key_Space)],
                           ["return", () => keyClick(Qt.Key_Return)], ["enter", () => keyClick(Qt.Key_Enter)]]
            for (const [name, act] of cases) {
                clicked.clear()
                link.surface.forceActiveFocus(Qt.TabFocusReason)
                act()
                compare(clicked.count, 1, name)
            }
        }

        function test_tab_reaches_the_clickable_card_but_passes_a_plain_one() {
            link.surface.forceActiveFocus(Qt.TabFocusReason)
            verify(link.surface.visualFocus)
            keyClick(Qt.Key_Tab)
            verify(toggle.activeFocus)
            keyClick(Qt.Key_Return)
            compare(settingClicked.count, 0)
        }

        function test_hover_fills_only_a_clickable_card() {
            mouseMove(setting)
            compare(setting.color, FluentColors.card)
            mouseMove(link)
            tryCompare(link, "color", FluentColors.controlHover)
            mouseClick(setting, 20, 20)
            compare(settingClicked.count, 0)
        }
    }
}
