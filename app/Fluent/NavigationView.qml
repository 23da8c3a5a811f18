// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import Chimora

// A left navigation pane beside a content frame. The pane starts closed (symbols only) and opens to
// openPaneLength beside the content. Items come from a NavigationModel (its entries become items, the one
// marked isSettings is the pane's own settings item) or go in menuItems and footerMenuItems by hand; the pane
// adds its own settings entry at the bottom.
Item {
    id: root
    property bool isPaneOpen: false
    property int openPaneLength: 260
    property int compactPaneLength: 48
    property bool isSettingsVisible: true
    property var selectedItem: null
    property NavigationModel model: null
    readonly property NavigationEntry settingsEntry: model ? model.settingsEntry : null
    property string settingsText: settingsEntry && settingsEntry.title.length > 0 ? settingsEntry.title : qsTr("Settings")
    readonly property NavigationViewItem settingsItem: settings
    readonly property NavigationViewItem paneToggle: toggle
    property alias menuItems: menuColumn.data
    property alias footerMenuItems: footerColumn.data
    default property alias content: frame.data

    function select(item) {
        if (item && item !== selectedItem)
            selectedItem = item
    }

    // The item of the entry with tag, wherever it sits, or null.
    function itemForTag(tag) {
        if (settings.tag === tag)
            return settings
        for (const column of [menuColumn, footerColumn])
            for (let i = 0; i < column.children.length; ++i) {
                const item = column.children[i]
                if (item.navigationView !== undefined && item.inSection !== false && item.tag === tag)
                    return item
            }
        return null
    }

    // Selects the entry with tag, now or, when its item is still to be made from the model, as soon as it is.
    function selectTag(tag) {
        const item = itemForTag(tag)
        pendingTag = item ? "" : tag
        select(item)
    }
    property string pendingTag

    function attach(column) {
        for (let i = 0; i < column.children.length; ++i) {
            const item = column.children[i]
            if (item.navigationView !== undefined) {
                item.navigationView = root
                item.width = Qt.binding(() => column.width)
            }
        }
    }

    Component.onCompleted: {
        attach(menuColumn)
        attach(footerColumn)
    }

    // The items the arrow keys move between, top to bottom: the pane's button, the menu, the footer, settings.
    function focusOrder() {
        const items = [toggle]
        for (const column of [menuColumn, footerColumn])
            for (let i = 0; i < column.children.length; ++i)
                if (column.children[i].navigationView !== undefined && column.children[i].visible)
                    items.push(column.children[i])
        if (settings.visible)
            items.push(settings)
        return items
    }

    // Up and Down move the focus, not the selection, and stop at either end.
    function moveFocus(step) {
        const items = focusOrder()
        const current = items.findIndex(item => item.activeFocus)
        if (current < 0)
            return false
        const next = Math.max(0, Math.min(items.length - 1, current + step))
        items[next].forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    // An item for each entry in both columns; the one in the entry's own section shows, the other stays
    // hidden and out of the focus order.
    Component {
        id: modelItem
        NavigationViewItem {
            required property NavigationEntry entry
            readonly property bool inSection: !entry.isSettings && entry.isFooter === (parent && parent === footerColumn)
            navigationView: root
            width: parent ? parent.width : 0
            visible: inSection && entry.isVisible
            tag: entry.tag
            text: entry.title
            symbol: entry.glyph
            badgeValue: entry.badgeValue
            badgeVisible: entry.badgeVisible
            badgeName: inSection ? entry.badgeName : ""
            Component.onCompleted: if (inSection && root.pendingTag.length > 0 && root.pendingTag === tag)
                                       root.selectTag(tag)
        }
    }

    Item {
        id: pane
        width: root.isPaneOpen ? root.openPaneLength : root.compactPaneLength
        height: parent.height
        Behavior on width { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
        Keys.onUpPressed: event => event.accepted = root.moveFocus(-1)
        Keys.onDownPressed: event => event.accepted = root.moveFocus(1)

        Column {
            id: top
            width: parent.width
            spacing: 0
            topPadding: 4

            // The pane's own button: as wide as the closed pane, whether the pane is open or not.
            NavigationViewItem {
                id: toggle
                width: root.compactPaneLength
                symbol: "Navigation"
                text: root.isPaneOpen ? qsTr("Close Navigation") : qsTr("Open Navigation")
                compact: true
                // Its label is never shown beside it, open or closed.
                showsToolTip: true
                onClicked: root.isPaneOpen = !root.isPaneOpen
            }
            Column {
                id: menuColumn
                width: parent.width
                topPadding: 4
                Repeater {
                    model: root.model
                    delegate: modelItem
                }
            }
        }

        Column {
            id: bottom
            width: parent.width
            anchors.bottom: parent.bottom
            bottomPadding: 4

            Column {
                id: footerColumn
                width: parent.width
                Repeater {
                    model: root.model
                    delegate: modelItem
                }
            }
            NavigationViewItem {
                id: settings
                width: pane.width
                visible: root.isSettingsVisible
                isSettingsItem: true
                tag: root.settingsEntry ? root.settingsEntry.tag : "Settings"
                symbol: root.settingsEntry && root.settingsEntry.glyph.length > 0 ? root.settingsEntry.glyph : "Settings"
                text: root.settingsText
                badgeValue: root.settingsEntry ? root.settingsEntry.badgeValue : 0
                badgeVisible: root.settingsEntry ? root.settingsEntry.badgeVisible : false
                navigationView: root
            }
        }
    }

    Item {
        id: frameHost
        anchors.left: pane.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        clip: true

        // The content layer: rounded only at its top-left corner, as the frame of a Fluent window.
        Rectangle {
            x: 0
            y: 0
            width: parent.width + radius
            height: parent.height + radius
            radius: FluentColors.overlayRadius
            color: FluentColors.layer
            opacity: 0.92
            border.width: 1
            border.color: FluentColors.layerBorder
        }

        Item {
            id: frame
            anchors.fill: parent
        }
    }
}
