// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// A menu in the Fluent style: a rounded surface with a shadow below its button, right-aligned to it. Up and
// Down move between the entries, Enter runs one, Escape closes the menu.
T.Menu {
    id: control
    // Set by whoever opens the menu from the keyboard: the first entry takes the focus, and it returns to the
    // button when the menu closes.
    property bool openedByKeyboard: false

    x: parent ? parent.width - width : 0
    y: parent ? parent.height + 4 : 0
    margins: 8
    padding: 4
    implicitWidth: Math.max(120, contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent

    onAboutToShow: currentIndex = -1
    onOpened: {
        if (openedByKeyboard)
            moveFocus(1)
        else
            contentItem.forceActiveFocus() // the arrow keys then walk the shown entries from either end
    }

    // The next shown entry after the current one (step 1) or before it (step -1), wrapping round.
    function moveFocus(step) {
        const count = contentModel.count
        for (let n = 1; n <= count; ++n) {
            const i = ((currentIndex < 0 ? (step > 0 ? -1 : 0) : currentIndex) + step * n + count * 2) % count
            const item = itemAt(i)
            if (item && item.enabled && item.visible && item.focusPolicy !== Qt.NoFocus) {
                currentIndex = i
                item.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }

    contentItem: ListView {
        implicitWidth: {
            let widest = 0
            for (let i = 0; i < control.contentModel.count; ++i) {
                const item = control.itemAt(i)
                if (item && item.visible)
                    widest = Math.max(widest, item.implicitWidth)
            }
            return widest
        }
        implicitHeight: contentHeight
        model: control.contentModel
        interactive: Window.window ? contentHeight + control.topPadding + control.bottomPadding > Window.window.height
                                   : false
        clip: true
        currentIndex: control.currentIndex
        keyNavigationEnabled: false
        Keys.onUpPressed: control.moveFocus(-1)
        Keys.onDownPressed: control.moveFocus(1)
    }

    background: Item {
        implicitWidth: 120
        FluentShadow {
            anchors.fill: parent
            radius: FluentColors.overlayRadius
            depth: 10
            drop: 3
            strength: 0.18
        }
        Rectangle {
            anchors.fill: parent
            radius: FluentColors.overlayRadius
            color: FluentColors.flyout
            border.width: 1
            border.color: FluentColors.surfaceStroke
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 83 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 83 }
    }
}
