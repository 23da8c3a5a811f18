// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// A scrolling form driven from the keyboard: the control Tab moves to is scrolled into view, and Return and
// Enter press the focused push button as Space does. Elsewhere those keys are left to the dialog around it,
// whose default button they press; switches and check boxes keep Space alone.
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

    readonly property Item focusedItem: Window.activeFocusItem
    onFocusedItemChanged: {
        const flick = contentItem
        const content = flick.contentItem
        let inside = false
        for (let p = focusedItem; p; p = p.parent)
            if (p === content) {
                inside = true
                break
            }
        if (!inside)
            return
        const top = focusedItem.mapToItem(content, 0, 0).y
        if (top < flick.contentY)
            flick.contentY = Math.max(0, top - 8)
        else if (top + focusedItem.height > flick.contentY + flick.height)
            flick.contentY = top + focusedItem.height - flick.height + 8
    }
}
