// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import Chimora

// A small accent-coloured pill that shows a count.
Rectangle {
    id: root
    property int value: 0
    // A little smaller, for a place with little room such as under a symbol.
    property bool small: false

    implicitHeight: small ? 14 : 16
    implicitWidth: Math.max(implicitHeight, (label ? label.implicitWidth : 0) + 8)
    radius: height / 2
    color: FluentColors.accentFill
    Accessible.role: Accessible.StaticText
    Accessible.name: value.toString()

    // The count is made the first time the badge shows: most badges stay hidden, and their font is one the
    // start would load for nothing.
    property Text label: null
    onVisibleChanged: makeLabel()
    Component.onCompleted: makeLabel()
    function makeLabel() {
        if (visible && !label)
            label = labelComponent.createObject(root)
    }
    Component {
        id: labelComponent
        Text {
            anchors.centerIn: parent
            text: root.value
            color: FluentColors.textOnAccent
            font.pixelSize: root.small ? 10 : 11
            font.weight: Font.DemiBold
        }
    }
}
