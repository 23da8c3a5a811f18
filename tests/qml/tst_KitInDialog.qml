// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Chimora

// The pickers live in dialogs whose Enter presses the default button and whose Escape closes them: a key
// meant for a picker must stay with it.
Item {
    width: 800
    height: 700

    ContentDialog {
        id: dialog
        title: "Edit Alert"
        primaryButtonText: "Save"
        closeButtonText: "Cancel"
        defaultButton: ContentDialog.Button.Primary
        Column {
            spacing: 8
            ComboBox { id: comboBox; width: 200; model: ["A", "B"] }
            TimePicker { id: timePicker }
            ColorPicker { id: colorPicker }
        }
    }

    SignalSpy { id: closed; target: dialog; signalName: "closed" }

    TestCase {
        name: "KitInDialog"
        when: windowShown

        function test_enter_opens_a_picker_and_escape_closes_only_its_flyout() {
            const pickers = [["ComboBox", comboBox, comboBox, comboBox.popup],
                             ["TimePicker", timePicker, timePicker.button, timePicker.flyout],
                             ["ColorPicker", colorPicker, colorPicker.button, colorPicker.flyout]]
            dialog.open()
            tryCompare(dialog, "opened", true)
            for (const [name, picker, button, flyout] of pickers) {
                picker.forceActiveFocus()
                keyClick(Qt.Key_Return)
                tryCompare(flyout, "opened", true)
                keyClick(Qt.Key_Escape)
                tryCompare(flyout, "visible", false)
                verify(dialog.opened, name)
                verify(button.activeFocus, name)
            }
            compare(closed.count, 0)
            keyClick(Qt.Key_Escape)
            tryCompare(closed, "count", 1)
            compare(dialog.result, ContentDialog.Button.Close)
        }
    }
}
