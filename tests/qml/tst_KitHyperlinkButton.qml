// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Chimora

Item {
    width: 400
    height: 200

    HyperlinkButton { id: link; text: "Documentation" }
    SignalSpy { id: clicked; target: link; signalName: "clicked" }

    TestCase {
        name: "KitHyperlinkButton"
        when: windowShown

        function test_click_space_and_enter_press_it() {
            const cases = [["click", () => mouseClick(link)], ["space", () => keyClick(Qt.Key_Space)],
                           ["return", () => keyClick(Qt.Key_Return)], ["enter", () => keyClick(Qt.Key_Enter)]]
            for (const [name, act] of cases) {
                clicked.clear()
                link.forceActiveFocus()
                act()
                compare(clicked.count, 1, name)
            }
        }

        function test_underlined_only_under_the_pointer() {
            mouseMove(link.parent, 390, 190)
            verify(!link.contentItem.font.underline)
            mouseMove(link)
            tryVerify(() => link.contentItem.font.underline)
            compare(link.Accessible.role, Accessible.Link)
        }
    }
}
