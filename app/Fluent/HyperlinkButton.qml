// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// A link in the Fluent style: accent-coloured text on a transparent face, underlined under the pointer, with a
// faint fill when hovered or pressed. Space and Enter press it.
T.AbstractButton {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(32, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 11
    rightPadding: 11
    topPadding: 5
    bottomPadding: 6
    font.pixelSize: 14
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Link
    Accessible.name: text
    Keys.onReturnPressed: event => pressByKey(event)
    Keys.onEnterPressed: event => pressByKey(event)
    // Once per press of the key, as Space.
    function pressByKey(event) {
        if (!event.isAutoRepeat)
            clicked()
    }

    contentItem: Text {
        text: control.text
        font.family: control.font.family
        font.pixelSize: control.font.pixelSize
        font.underline: control.hovered
        color: !control.enabled ? FluentColors.textDisabled
                                : control.down ? FluentColors.accentFillPressed : FluentColors.accentText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitHeight: 32
        radius: FluentColors.controlRadius
        color: control.down ? FluentColors.subtlePressed : control.hovered ? FluentColors.subtleHover : "transparent"

        Rectangle {
            // Keyboard focus ring
            anchors.fill: parent
            anchors.margins: -3
            radius: FluentColors.controlRadius + 3
            color: "transparent"
            border.width: 2
            border.color: FluentColors.text
            visible: control.visualFocus
        }
    }
}
