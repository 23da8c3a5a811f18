// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// A vertical scroll view in the Fluent style. While its content is taller than the view a thin scroll bar shows
// at the right edge, so that the rest below is never a secret; it widens under the pointer. The control that
// takes the keyboard focus is scrolled into view.
T.ScrollView {
    id: control
    // Room kept round a control scrolled into view, enough for its focus ring and the card it sits on.
    property real focusMargin: 24

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    // The focus moving to a control inside, by Tab or otherwise but the mouse: a control clicked stays where the
    // pointer found it, so that the release lands on it too.
    readonly property Item focusItem: Window.activeFocusItem
    onFocusItemChanged: {
        const item = focusItem
        // Qt.MouseFocusReason, by value: the first lookup of a Qt enum in a run builds the enum table of the whole
        // Qt namespace, which the first window need not wait for.
        if (item && item.focusReason !== 0)
            reveal(item)
    }

    // Scrolls as little as brings item, inside the content, wholly into view with the margin round it; an item
    // taller than the view shows its top.
    function reveal(item) {
        const flick = contentItem as Flickable
        if (!flick)
            return
        let inside = item.parent
        while (inside && inside !== flick)
            inside = inside.parent
        if (!inside)
            return
        const top = item.mapToItem(flick.contentItem, 0, 0).y - focusMargin
        const bottom = top + item.height + 2 * focusMargin
        let y = flick.contentY
        if (top < y || bottom - top > flick.height)
            y = top
        else if (bottom > y + flick.height)
            y = bottom - flick.height
        const lowest = flick.originY - flick.topMargin
        const highest = flick.originY + flick.contentHeight + flick.bottomMargin - flick.height
        flick.contentY = Math.max(lowest, Math.min(y, highest))
    }

    T.ScrollBar.vertical: T.ScrollBar {
        id: bar
        parent: control
        x: control.mirrored ? 0 : control.width - width
        y: control.topPadding
        height: control.availableHeight
        orientation: Qt.Vertical
        policy: T.ScrollBar.AsNeeded
        minimumSize: 0.1
        padding: 3
        implicitWidth: 12
        visible: size < 1.0
        readonly property bool shown: active || hovered || pressed

        // The bar lays its content out across its whole width; the thumb inside keeps to the right edge. At rest
        // it is a thin line, in use a little stronger.
        contentItem: Item {
            implicitWidth: 6
            implicitHeight: 32
            opacity: bar.shown ? 1 : 0.6
            Behavior on opacity { NumberAnimation { duration: bar.shown ? 100 : 400 } }
            Rectangle {
                objectName: "ScrollThumb"
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: bar.hovered || bar.pressed ? 6 : 2
                radius: width / 2
                color: FluentColors.textSecondary
                Behavior on width { NumberAnimation { duration: 100 } }
            }
        }

        background: Rectangle {
            radius: 6
            color: FluentColors.flyout
            opacity: bar.hovered || bar.pressed ? 0.85 : 0
            Behavior on opacity { NumberAnimation { duration: 100 } }
        }
    }
}
