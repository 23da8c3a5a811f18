// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// A push button in the Fluent style; `accent` makes it the filled primary button. Space, Return and Enter press
// it.
T.Button {
    id: control
    property bool accent: false
    property string symbol
    // The colour of its text and symbol.
    readonly property color foreground: !enabled ? FluentColors.textDisabled
                                                 : accent ? FluentColors.textOnAccent : FluentColors.text

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(32, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 12
    rightPadding: 12
    topPadding: 5
    bottomPadding: 6
    font.pixelSize: 14
    // Tab and a click give it the focus: T.Button's own focus policy (Qt.StrongFocus), not restated here
    // because the first lookup of a Qt enum in a run builds the enum table of the whole Qt namespace.

    // Space presses it by the template; Return and Enter as a desktop's buttons do, once per press of the key.
    Keys.onReturnPressed: event => pressByKey(event)
    Keys.onEnterPressed: event => pressByKey(event)
    function pressByKey(event) {
        if (!event.isAutoRepeat)
            clicked()
    }

    // The row centred in the content area; named by position, as an id would make the deferred slot immediate.
    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight
        Row {
            anchors.centerIn: parent
            spacing: 8
            SymbolIcon {
                visible: control.symbol.length > 0
                symbol: control.symbol
                anchors.verticalCenter: parent.verticalCenter
                color: control.foreground
            }
            Text {
                text: control.text
                // Stated, not implied: a button of a symbol alone has no text, and an empty text left to find
                // its own alignment asks the input method, which crashes Qt 6.4 on a Wayland seat without a keyboard.
                horizontalAlignment: Text.AlignLeft
                font: control.font
                anchors.verticalCenter: parent.verticalCenter
                color: control.foreground
            }
        }
    }

    background: Rectangle {
        radius: FluentColors.controlRadius
        color: {
            if (control.accent)
                return control.down ? FluentColors.accentFillPressed
                                    : control.hovered ? FluentColors.accentFillHover : FluentColors.accentFill
            return control.down ? FluentColors.controlPressed : control.hovered ? FluentColors.controlHover : FluentColors.control
        }
        opacity: control.enabled ? 1 : 0.6
        border.width: control.accent ? 0 : 1
        border.color: FluentColors.controlBorder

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
