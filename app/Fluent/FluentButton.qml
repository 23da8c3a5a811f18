// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// A push button in the Fluent style; `accent` makes it the filled primary button.
T.Button {
    id: control
    property bool accent: false
    property string symbol

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(32, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 12
    rightPadding: 12
    topPadding: 5
    bottomPadding: 6
    font.pixelSize: 14
    // Tab and a click give it the focus: T.Button's own focus policy (Qt.StrongFocus), not restated here
    // because the first lookup of a Qt enum in a run builds the enum table of the whole Qt namespace.

    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 8
        SymbolIcon {
            visible: control.symbol.length > 0
            symbol: control.symbol
            anchors.verticalCenter: parent.verticalCenter
            color: label.color
        }
        Text {
            id: label
            text: control.text
            font: control.font
            anchors.verticalCenter: parent.verticalCenter
            color: !control.enabled ? FluentColors.textDisabled : control.accent ? FluentColors.textOnAccent : FluentColors.text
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
