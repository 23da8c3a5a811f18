// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// The thin scroll bar of a list inside a flyout: a line at the right edge while the list overflows, wider
// under the pointer.
T.ScrollBar {
    id: bar
    orientation: Qt.Vertical
    policy: T.ScrollBar.AsNeeded
    minimumSize: 0.1
    padding: 2
    implicitWidth: 10
    visible: size < 1.0

    contentItem: Item {
        implicitWidth: 6
        implicitHeight: 24
        Rectangle {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: bar.hovered || bar.pressed ? 6 : 2
            radius: width / 2
            color: FluentColors.textSecondary
            Behavior on width { NumberAnimation { duration: 100 } }
        }
    }
}
