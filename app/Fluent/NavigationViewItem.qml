// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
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
    Keys.onReturnPressed: event => pressByKey(event)
    Keys.onEnterPressed: event => pressByKey(event)
    function pressByKey(event) {
        if (!event.isAutoRepeat)
            clicked()
    }
    // A closed pane shows symbols only; the label comes up on hover.
    property bool showsToolTip: compact && text.length > 0
    // Null until the label first comes up.
    property T.ToolTip toolTip: null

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
    onHoveredChanged: if (hovered && showsToolTip && !toolTip) toolTip = tipComponent.createObject(control)
    Component {
        id: tipComponent
        FluentToolTip {
            parent: control
            text: control.text
            visible: control.showsToolTip && control.hovered
        }
    }

    // The symbol, badge and label are made the first time the item shows: each entry has an item in both
    // sections of the pane, and most of them never show. Made by hand rather than by a Loader, whose own context
    // would cut them off from this item's.
    onVisibleChanged: makeContent()
    Component.onCompleted: makeContent()
    function makeContent() {
        if (visible && !contentItem)
            contentItem = face.createObject(control)
    }
    Component {
        id: face
        Item {
            id: row
            // A closed pane has no room beside the symbol for a count of several digits: the count goes under
            // the symbol, which moves up for it, so that neither covers the other and none is cut.
            readonly property bool countUnder: control.compact && control.badgeVisible
            SymbolIcon {
                id: icon
                x: 16
                y: row.countUnder ? (row.height - height - badge.height - 1) / 2 : (row.height - height) / 2
                symbol: control.symbol
            }
            InfoBadge {
                id: badge
                objectName: control.badgeName
                // Under the symbol while the pane is closed, at the end of the row while it is open.
                visible: control.badgeVisible
                value: control.badgeValue
                small: control.compact
                x: control.compact ? icon.x + (icon.width - width) / 2 : row.width - width - 14
                y: control.compact ? icon.y + icon.height + 1 : (row.height - height) / 2
            }
            // The label is made the first time the pane opens: a closed pane shows none, and each weight of the
            // font it would measure with costs the start a font of its own.
            property Text label: null
            readonly property bool open: !control.compact
            onOpenChanged: makeLabel()
            Component.onCompleted: makeLabel()
            function makeLabel() {
                if (open && !label)
                    label = labelComponent.createObject(row)
            }
        }
    }
    Component {
        id: labelComponent
        Text {
            x: 52
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - 44
            visible: !control.compact
            text: control.text
            color: FluentColors.text
            font.pixelSize: 14
            font.weight: control.selected ? Font.DemiBold : Font.Normal
            elide: Text.ElideRight
        }
    }
}
