// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// A vertical scroll view in the Fluent style: a thin scroll bar that shows while scrolling or hovered, widens
// under the pointer, and hides again when idle.
T.ScrollView {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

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
        // Keeps the bar in view a moment after the pointer leaves or the scrolling stops.
        readonly property bool shown: active || hovered || pressed

        // The bar lays its content out across its whole width; the thumb inside keeps to the right edge.
        contentItem: Item {
            implicitWidth: 6
            implicitHeight: 32
            opacity: bar.shown ? 1 : 0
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
