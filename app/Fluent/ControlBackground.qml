// SPDX-License-Identifier: MIT
import QtQuick
import Chimora

// The face of a raised kit control: a rounded fill inside a one-pixel edge whose lower side is drawn in a
// colour and width of its own (darker on buttons, strong or accent-coloured and thicker on text inputs), and
// the keyboard focus ring around it. Opaque layers, so the lower edge follows the rounded corners.
Item {
    id: root
    property color fill: FluentColors.control
    property color border: FluentColors.controlBorder
    property color bottomBorder: FluentColors.controlBorderBottom
    property int bottomWidth: 1
    property real radius: FluentColors.controlRadius
    property bool focusRing: false

    implicitWidth: 32
    implicitHeight: 32

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.bottomBorder
    }
    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: root.bottomWidth
        radius: root.radius
        color: root.border
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        anchors.bottomMargin: root.bottomWidth
        radius: Math.max(0, root.radius - 1)
        color: root.fill
    }
    Rectangle {
        // Keyboard focus ring
        anchors.fill: parent
        anchors.margins: -3
        radius: root.radius + 3
        color: "transparent"
        border.width: 2
        border.color: FluentColors.text
        visible: root.focusRing
    }
}
