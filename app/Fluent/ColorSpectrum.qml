// SPDX-License-Identifier: MIT
import QtQuick
import Chimora

// The saturation-value field of the colour picker: the hue at full strength, whitened to the left and darkened
// downwards, with a ring at the chosen point. Dragging picks; the arrow keys move the ring a step (Shift: ten).
Item {
    id: field
    property real hue: 0
    property real saturation: 1
    property real value: 1
    // Whether the focus ring shows while the field has the focus.
    property bool showFocus: true
    // The user moved the ring.
    signal moved()

    implicitWidth: 272
    implicitHeight: 180
    activeFocusOnTab: true
    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Saturation and value")

    function pick(x, y) {
        saturation = Math.max(0, Math.min(1, x / width))
        value = Math.max(0, Math.min(1, 1 - y / height))
        moved()
    }
    function nudge(ds, dv, event) {
        const n = (event.modifiers & Qt.ShiftModifier) ? 0.1 : 0.01
        saturation = Math.max(0, Math.min(1, saturation + ds * n))
        value = Math.max(0, Math.min(1, value + dv * n))
        moved()
        event.accepted = true
    }
    Keys.onLeftPressed: event => nudge(-1, 0, event)
    Keys.onRightPressed: event => nudge(1, 0, event)
    Keys.onUpPressed: event => nudge(0, 1, event)
    Keys.onDownPressed: event => nudge(0, -1, event)

    Rectangle {
        id: plane
        anchors.fill: parent
        radius: FluentColors.controlRadius
        color: Qt.hsva(field.hue, 1, 1, 1)
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#FFFFFFFF" }
                GradientStop { position: 1; color: "#00FFFFFF" }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            gradient: Gradient {
                GradientStop { position: 0; color: "#00000000" }
                GradientStop { position: 1; color: "#FF000000" }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            border.width: 1
            border.color: FluentColors.divider
        }
    }

    Rectangle {
        // The chosen point: a white ring with a dark edge, seen on any colour
        width: 16
        height: 16
        radius: 8
        x: field.saturation * field.width - width / 2
        y: (1 - field.value) * field.height - height / 2
        color: "transparent"
        border.width: 3
        border.color: "white"
        Rectangle {
            anchors.fill: parent
            anchors.margins: -1
            radius: width / 2
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.6)
        }
    }

    Rectangle {
        // Keyboard focus ring
        anchors.fill: parent
        anchors.margins: -3
        radius: FluentColors.controlRadius + 3
        color: "transparent"
        border.width: 2
        border.color: FluentColors.text
        visible: field.showFocus && field.activeFocus
    }

    MouseArea {
        anchors.fill: parent
        preventStealing: true
        onPressed: mouse => {
            field.forceActiveFocus(Qt.MouseFocusReason)
            field.pick(mouse.x, mouse.y)
        }
        onPositionChanged: mouse => {
            if (pressed)
                field.pick(mouse.x, mouse.y)
        }
    }
}
