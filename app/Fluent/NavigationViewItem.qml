// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Chimora

// One entry of the navigation pane: a symbol, a label, an optional badge, and the accent pill when selected.
T.ItemDelegate {
    id: control
    property string tag
    property string symbol
    property int badgeValue: 0
    property bool badgeVisible: false
    // The badge's object name, for whoever looks for it by name.
    property string badgeName
    // The pane's own settings entry, recognised by this flag rather than by its (translatable) text.
    property bool isSettingsItem: false
    // Set by the NavigationView that holds the item.
    property var navigationView: null

    // The pane's compact item (its own toggle) sets compact itself.
    readonly property bool selected: navigationView ? navigationView.selectedItem === control : false
    property bool compact: navigationView ? !navigationView.isPaneOpen : false
    onClicked: if (navigationView) navigationView.select(control)
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    // A closed pane shows symbols only; the label comes up on hover.
    property bool showsToolTip: compact && text.length > 0
    // Null until the label first comes up.
    readonly property T.ToolTip toolTip: tipLoader.item

    implicitHeight: 40
    leftPadding: 0
    rightPadding: 0
    // Qt.StrongFocus (Tab and click), spelt by its parts' values: the first lookup of a Qt enum in a run builds
    // the enum table of the whole Qt namespace, milliseconds the first window need not wait for.
    focusPolicy: 0x1 | 0x2 | 0x8 // Qt.TabFocus | Qt.ClickFocus | 0x8
    hoverEnabled: true
    Accessible.role: Accessible.PageTab
    Accessible.name: text

    background: Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        radius: FluentColors.controlRadius
        color: control.down ? FluentColors.subtlePressed
             : (control.selected || control.hovered) ? FluentColors.subtleHover : "transparent"
        border.width: control.visualFocus ? 2 : 0
        border.color: FluentColors.text

        Rectangle {
            width: 3
            height: control.down ? 10 : 16
            radius: 1.5
            anchors.verticalCenter: parent.verticalCenter
            color: FluentColors.accentText
            visible: control.selected
            Behavior on height { NumberAnimation { duration: 120 } }
        }
    }

    // Made the first time it would come up and kept from then on: a pane shows its items at start, not their
    // tooltips.
    Loader {
        id: tipLoader
        active: item !== null || (control.showsToolTip && control.hovered)
        sourceComponent: FluentToolTip {
            parent: control
            text: control.text
            visible: control.showsToolTip && control.hovered
        }
    }

    // The symbol, badge and label are made the first time the item shows: each entry has an item in both
    // sections of the pane, and most of them never show.
    contentItem: Loader {
        active: control.visible || item !== null
        sourceComponent: Item {
            SymbolIcon {
                id: icon
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                symbol: control.symbol
            }
            InfoBadge {
                objectName: control.badgeName
                // On the icon while the pane is closed, at the end of the row while it is open.
                visible: control.badgeVisible
                value: control.badgeValue
                x: control.compact ? icon.x + icon.width - 6 : parent.width - width - 14
                y: control.compact ? icon.y - 6 : (parent.height - height) / 2
            }
            // The label is made the first time the pane opens: a closed pane shows none, and each weight of the
            // font it would measure with costs the start a font of its own.
            Loader {
                x: 52
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - 44
                visible: !control.compact
                active: visible || item !== null
                sourceComponent: Text {
                    text: control.text
                    color: FluentColors.text
                    font.pixelSize: 14
                    font.weight: control.selected ? Font.DemiBold : Font.Normal
                    elide: Text.ElideRight
                }
            }
        }
    }
}
