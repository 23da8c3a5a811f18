// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// A button that opens a menu flyout: a transparent face (a symbol, a text, or both) with an optional chevron.
// Enter, Return and Space open the flyout; it closes with Escape and gives the focus back to the button.
// A flyout given as flyoutComponent is made on the first open and kept: a list of buttons costs no menus
// until one is used.
T.Button {
    id: control
    property MenuFlyout flyout
    property Component flyoutComponent
    property string symbol
    property int symbolSize: 16
    property bool showChevron: true
    // The colour of its text and symbol.
    readonly property color foreground: enabled ? FluentColors.text : FluentColors.textDisabled

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(32, implicitContentHeight + topPadding + bottomPadding)
    padding: 4
    leftPadding: text.length > 0 ? 11 : 4
    rightPadding: showChevron ? 8 : leftPadding
    font.pixelSize: 14
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.ButtonMenu

    function openFlyout(byKeyboard) {
        if (!flyout && flyoutComponent)
            flyout = flyoutComponent.createObject(control)
        if (!flyout || flyout.visible)
            return
        flyout.parent = control
        flyout.openedByKeyboard = byKeyboard
        flyout.open()
    }

    onClicked: openFlyout(false)
    // Once per press of the key: a held key does not reopen the menu its first press already ran an entry of.
    Keys.onReturnPressed: event => openByKey(event)
    Keys.onEnterPressed: event => openByKey(event)
    Keys.onSpacePressed: event => openByKey(event)
    function openByKey(event) {
        if (!event.isAutoRepeat)
            openFlyout(true)
    }

    Connections {
        target: control.flyout
        function onClosed() {
            if (control.flyout.openedByKeyboard)
                control.forceActiveFocus(Qt.TabFocusReason)
        }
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
                size: control.symbolSize
                color: control.foreground
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                visible: text.length > 0
                text: control.text
                font: control.font
                color: control.foreground
                anchors.verticalCenter: parent.verticalCenter
            }
            SymbolIcon {
                visible: control.showChevron
                symbol: "ChevronDown"
                size: 12
                color: FluentColors.textSecondary
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    // The transparent button: no fill or edge until hovered or pressed.
    background: Rectangle {
        implicitWidth: 32
        implicitHeight: 32
        radius: FluentColors.controlRadius
        color: control.down || (control.flyout && control.flyout.opened) ? FluentColors.subtlePressed
                                                                        : control.hovered ? FluentColors.subtleHover
                                                                                          : "transparent"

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
