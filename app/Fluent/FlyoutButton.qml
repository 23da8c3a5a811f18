// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// A transparent button of a flyout's command row that shows only its symbol; its text is for the screen
// reader. Space and Enter press it.
T.Button {
    id: control
    property string symbol

    implicitWidth: 40
    implicitHeight: 32
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: event => pressByKey(event)
    Keys.onEnterPressed: event => pressByKey(event)
    // Once per press of the key, as Space.
    function pressByKey(event) {
        if (!event.isAutoRepeat)
            clicked()
    }

    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            symbol: control.symbol
            color: control.enabled ? FluentColors.text : FluentColors.textDisabled
        }
    }

    background: Rectangle {
        radius: FluentColors.controlRadius
        color: control.down ? FluentColors.subtlePressed : control.hovered ? FluentColors.subtleHover : "transparent"

        Rectangle {
            // Keyboard focus ring
            anchors.fill: parent
            radius: FluentColors.controlRadius
            color: "transparent"
            border.width: 2
            border.color: FluentColors.text
            visible: control.visualFocus
        }
    }
}
