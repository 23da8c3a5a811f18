// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// One entry of a menu flyout: a text, optionally after a symbol. A hidden entry takes no room and no focus.
T.MenuItem {
    id: control
    property string symbol
    // The colour of its text and symbol.
    readonly property color foreground: enabled ? FluentColors.text : FluentColors.textDisabled

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: visible ? Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding) : 0
    height: visible ? implicitHeight : 0
    leftPadding: 12
    rightPadding: 24
    topPadding: 7
    bottomPadding: 8
    font.pixelSize: 14
    // The menu's own arrow-key walk skips entries that take no focus, so a hidden entry is never chosen.
    focusPolicy: visible ? Qt.StrongFocus : Qt.NoFocus
    Accessible.role: Accessible.MenuItem
    Accessible.name: text

    // Enter and Return run the entry like a click, which also closes the menu; once per press of the key.
    Keys.onReturnPressed: event => runByKey(event)
    Keys.onEnterPressed: event => runByKey(event)
    function runByKey(event) {
        if (enabled && !event.isAutoRepeat)
            clicked()
    }

    contentItem: Row {
        spacing: 12
        SymbolIcon {
            visible: control.symbol.length > 0
            symbol: control.symbol
            color: control.foreground
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: control.text
            font: control.font
            color: control.foreground
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    background: Item {
        implicitHeight: 32
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 1
            anchors.bottomMargin: 1
            radius: FluentColors.controlRadius
            color: control.down ? FluentColors.subtlePressed
                                : control.highlighted || control.hovered || control.activeFocus ? FluentColors.subtleHover
                                                                                                : "transparent"
        }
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
