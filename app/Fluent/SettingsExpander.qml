// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Chimora

// A settings card that opens to show more settings below its header.
ColumnLayout {
    id: expander
    property string symbol
    property string header
    property string description
    property bool expanded: false
    property alias headerControl: headerCard.control
    default property alias items: itemsColumn.data

    spacing: 0

    // Once per press of the key, as Space: a held key does not open and close it over and over.
    function pressByKey(event) {
        if (!event.isAutoRepeat)
            toggle.clicked()
    }

    T.AbstractButton {
        id: toggle
        Layout.fillWidth: true
        implicitHeight: headerCard.implicitHeight
        focusPolicy: Qt.StrongFocus
        onClicked: expander.expanded = !expander.expanded
        Keys.onReturnPressed: event => expander.pressByKey(event)
        Keys.onEnterPressed: event => expander.pressByKey(event)
        Accessible.role: Accessible.Button
        Accessible.name: expander.header

        SettingsCard {
            id: headerCard
            anchors.fill: parent
            symbol: expander.symbol
            header: expander.header
            description: expander.description
            color: toggle.hovered ? FluentColors.controlHover : FluentColors.card
            border.color: toggle.visualFocus ? FluentColors.text : FluentColors.cardBorder
        }
        SymbolIcon {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            symbol: "ChevronDown"
            rotation: expander.expanded ? 180 : 0
            Behavior on rotation { NumberAnimation { duration: 120 } }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        visible: expander.expanded
        implicitHeight: itemsColumn.implicitHeight
        color: FluentColors.card
        border.width: 1
        border.color: FluentColors.cardBorder
        radius: FluentColors.controlRadius

        ColumnLayout {
            id: itemsColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 48
            anchors.rightMargin: 16
            spacing: 0
        }
    }
}
