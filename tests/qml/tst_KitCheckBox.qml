// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Chimora

Item {
    width: 400
    height: 200

    CheckBox { id: box; text: "Repeat" }
    SignalSpy { id: toggled; target: box; signalName: "toggled" }

    TestCase {
        name: "KitCheckBox"
        when: windowShown

        function init() {
            box.checked = false
            toggled.clear()
        }

        function test_space_and_click_toggle_it() {
            const cases = [["space", () => keyClick(Qt.Key_Space)], ["click", () => mouseClick(box)]]
            for (const [name, act] of cases) {
                box.forceActiveFocus()
                act()
                verify(box.checked, name)
                act()
                verify(!box.checked, name)
                compare(toggled.count, 2, name)
                toggled.clear()
            }
        }

        function test_keyboard_focus_shows_the_ring_and_names_it() {
            box.forceActiveFocus(Qt.TabFocusReason)
            verify(box.visualFocus)
            compare(box.Accessible.name, "Repeat")
            compare(box.Accessible.role, Accessible.CheckBox)
        }
    }
}
