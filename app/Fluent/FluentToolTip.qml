// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// A tooltip in the Fluent style: a small rounded surface with a shadow, shown after a pause over its parent.
T.ToolTip {
    id: control
    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: parent ? parent.height + 4 : 0
    delay: 600
    timeout: 10000
    margins: 8
    leftPadding: 9
    rightPadding: 9
    topPadding: 6
    bottomPadding: 8
    implicitWidth: Math.min(320, contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        text: control.text
        font.pixelSize: 12
        color: FluentColors.text
        wrapMode: Text.Wrap
    }

    background: Item {
        FluentShadow {
            anchors.fill: parent
            radius: FluentColors.overlayRadius
            depth: 6
            drop: 2
        }
        Rectangle {
            anchors.fill: parent
            radius: FluentColors.overlayRadius
            color: FluentColors.dark ? "#2C2C2C" : "#F9F9F9"
            border.width: 1
            border.color: FluentColors.surfaceStroke
        }
    }

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 90 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 90 } }
}
