// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import QtTest
import Chimora

Item {
    id: root
    width: 800
    height: 600

    ContentDialog {
        id: dialog
        title: "Delete Alert"
        primaryButtonText: "Delete"
        closeButtonText: "Cancel"
        Text { text: "Really?" }
    }

    SignalSpy { id: primary; target: dialog; signalName: "primaryButtonClick" }
    SignalSpy { id: closeButton; target: dialog; signalName: "closeButtonClick" }
    SignalSpy { id: closed; target: dialog; signalName: "closed" }

    TestCase {
        name: "ContentDialog"
        when: windowShown

        function init() {
            primary.clear()
            closeButton.clear()
            closed.clear()
        }

        function openDialog(defaultButton) {
            dialog.defaultButton = defaultButton
            dialog.open()
            tryCompare(dialog, "opened", true)
        }

        function test_enter_presses_the_default_button() {
            openDialog(ContentDialog.Button.Primary)
            keyClick(Qt.Key_Return)
            tryCompare(closed, "count", 1)
            compare(primary.count, 1)
            compare(dialog.result, ContentDialog.Button.Primary)
        }

        function test_enter_without_default_does_nothing() {
            openDialog(ContentDialog.Button.None)
            keyClick(Qt.Key_Return)
            wait(50)
            verify(dialog.opened)
            compare(primary.count, 0)
            dialog.close()
            tryCompare(closed, "count", 1)
        }

        function test_the_default_button_has_the_focus() {
            const cases = [[ContentDialog.Button.Primary, "PrimaryButton"], [ContentDialog.Button.Close, "CloseButton"]]
            for (const [button, name] of cases) {
                openDialog(button)
                verify(findChild(dialog.contentItem, name).activeFocus, name)
                keyClick(Qt.Key_Return)
                tryCompare(dialog, "opened", false)
                compare(dialog.result, button)
            }
        }

        function test_escape_is_the_close_button() {
            openDialog(ContentDialog.Button.Primary)
            keyClick(Qt.Key_Escape)
            tryCompare(closed, "count", 1)
            compare(closeButton.count, 1)
            compare(primary.count, 0)
            compare(dialog.result, ContentDialog.Button.Close)
        }
    }
}
