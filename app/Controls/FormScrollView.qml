// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// A scrolling form driven from the keyboard: the kit's view scrolls the control Tab moves to into view, and
// Return and Enter press the focused push button as Space does. Switches and check boxes take those keys
// themselves; elsewhere they are left to the dialog around it, whose default button they press.
ScrollView {
    id: view
    contentWidth: availableWidth
    clip: true

    function pressFocusedButton(event) {
        event.accepted = false
        const focused = Window.activeFocusItem
        if (!focused || !(focused instanceof T.Button) || focused.checkable || !focused.enabled)
            return
        event.accepted = true
        focused.clicked()
    }
    Keys.onReturnPressed: event => pressFocusedButton(event)
    Keys.onEnterPressed: event => pressFocusedButton(event)
}
