// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Chimora

Item {
    width: 400
    height: 200

    Column {
        TextBox { id: box; width: 200; placeholderText: "Alert title"; maximumLength: 5 }
        TextBox { id: other; width: 200; readOnly: true; text: "fixed" }
    }

    SignalSpy { id: editedSpy; target: box; signalName: "textEdited" }
    SignalSpy { id: finishedSpy; target: box; signalName: "editingFinished" }

    TestCase {
        name: "KitTextBox"
        when: windowShown

        function init() {
            box.text = ""
            editedSpy.clear()
            finishedSpy.clear()
        }

        // The box loses the focus when the window goes, after the spies' test is over.
        function cleanupTestCase() {
            finishedSpy.target = null
        }

        function placeholder() {
            return findChild(box, "Placeholder")
        }

        function test_placeholder_shows_only_while_empty() {
            verify(placeholder().visible)
            compare(placeholder().text, "Alert title")
            box.forceActiveFocus()
            keyClick(Qt.Key_A)
            verify(!placeholder().visible)
            keyClick(Qt.Key_Backspace)
            verify(placeholder().visible)
        }

        function test_typing_stops_at_the_maximum_length() {
            box.forceActiveFocus()
            for (const c of "abcdefgh")
                keyClick(c)
            compare(box.text, "abcde")
            verify(editedSpy.count >= 5)
            keyClick(Qt.Key_Return)
            compare(finishedSpy.count, 1)
        }

        function test_focus_draws_the_accent_line_and_leaving_finishes_editing() {
            verify(box.background.bottomBorder !== FluentColors.accentFill)
            box.forceActiveFocus()
            compare(box.background.bottomWidth, 2)
            compare(box.background.bottomBorder, FluentColors.accentFill)
            keyClick(Qt.Key_X)
            keyClick(Qt.Key_Tab)
            verify(other.activeFocus)
            compare(finishedSpy.count, 1)
            compare(box.background.bottomWidth, 1)
        }

        function test_read_only_box_keeps_its_text_and_no_accent_line() {
            other.forceActiveFocus()
            keyClick(Qt.Key_X)
            compare(other.text, "fixed")
            compare(other.background.bottomWidth, 1)
        }
    }
}
