// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Layouts
import Chimora

// One setting on a card: a symbol, a header, a description, and its control at the right end.
Rectangle {
    id: card
    property string symbol
    property string header
    property string description
    default property alias control: controlHost.data

    implicitHeight: Math.max(68, row.implicitHeight + 26)
    implicitWidth: row.implicitWidth + 32
    radius: FluentColors.controlRadius
    color: FluentColors.card
    border.width: 1
    border.color: FluentColors.cardBorder
    Accessible.role: Accessible.Grouping
    Accessible.name: header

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
    }
}
