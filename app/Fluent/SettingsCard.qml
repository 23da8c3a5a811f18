// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Chimora

// One setting on a card: a symbol, a header, a description, and its control at the right end. A clickable
// card is a button as a whole: it takes the focus, shows hover and pressed fills and its action symbol at the
// right end, and Space, Enter or a click on it raise `clicked`.
Rectangle {
    id: card
    property string symbol
    property string header
    property string description
    property bool isClickable: false
    property string actionSymbol
    default property alias control: controlHost.data
    // The part that takes the pointer and the keys of a clickable card.
    readonly property alias surface: surface
    signal clicked()

    // Once per press of the key, as Space: a held key opens one page, not one a repeat.
    function pressByKey(event) {
        if (!event.isAutoRepeat)
            surface.clicked()
    }

    implicitHeight: Math.max(68, row.implicitHeight + 26)
    implicitWidth: row.implicitWidth + 32
    radius: FluentColors.controlRadius
    color: !isClickable || !enabled ? FluentColors.card
                                    : surface.down ? FluentColors.controlPressed
                                                   : surface.hovered ? FluentColors.controlHover : FluentColors.card
    border.width: 1
    border.color: FluentColors.cardBorder
    Accessible.role: Accessible.Grouping
    Accessible.name: header

    T.AbstractButton {
        id: surface
        anchors.fill: parent
        visible: card.isClickable
        focusPolicy: card.isClickable ? Qt.StrongFocus : Qt.NoFocus
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: card.header
        Accessible.description: card.description
        onClicked: card.clicked()
        Keys.onReturnPressed: event => card.pressByKey(event)
        Keys.onEnterPressed: event => card.pressByKey(event)

        Rectangle {
            // Keyboard focus ring
            anchors.fill: parent
            anchors.margins: -3
            radius: FluentColors.controlRadius + 3
            color: "transparent"
            border.width: 2
            border.color: FluentColors.text
            visible: surface.visualFocus
        }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 16
        SymbolIcon {
            symbol: card.symbol
            size: 20
            visible: card.symbol.length > 0
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: card.header
                color: FluentColors.text
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }
            Text {
                Layout.fillWidth: true
                text: card.description
                visible: text.length > 0
                color: FluentColors.textSecondary
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
        Item {
            id: controlHost
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
        SymbolIcon {
            symbol: card.actionSymbol
            visible: card.isClickable && card.actionSymbol.length > 0
            color: card.enabled ? FluentColors.textSecondary : FluentColors.textDisabled
        }
    }
}
