// SPDX-License-Identifier: MIT
import QtQuick
import Chimora

// A small accent-coloured pill that shows a count.
Rectangle {
    id: root
    property int value: 0

    implicitHeight: 16
    implicitWidth: Math.max(16, label.implicitWidth + 8)
    radius: height / 2
    color: FluentColors.accentFill
    Accessible.role: Accessible.StaticText
    Accessible.name: value.toString()

    Text {
        id: label
        anchors.centerIn: parent
        text: root.value
        color: FluentColors.textOnAccent
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }
}
