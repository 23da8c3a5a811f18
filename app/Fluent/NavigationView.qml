import QtQuick
import QtQuick.Controls
import Chimora

// A left navigation pane beside a content frame. The pane starts closed (symbols only) and opens to
// openPaneLength beside the content. Items go in menuItems and footerMenuItems; the pane adds its own
// settings entry at the bottom.
Item {
    id: root
    property bool isPaneOpen: false
    property int openPaneLength: 260
    property int compactPaneLength: 48
    property bool isSettingsVisible: true
    property string settingsText: qsTr("Settings")
    property var selectedItem: null
    readonly property NavigationViewItem settingsItem: settings
    property alias menuItems: menuColumn.data
    property alias footerMenuItems: footerColumn.data
    default property alias content: frame.data

    function select(item) {
        if (item && item !== selectedItem)
            selectedItem = item
    }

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

    Item {
        id: pane
        width: root.isPaneOpen ? root.openPaneLength : root.compactPaneLength
        height: parent.height
        Behavior on width { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }

        Column {
            id: top
            width: parent.width
            spacing: 0
            topPadding: 4

            // The pane's own button: as wide as the closed pane, whether the pane is open or not.
            NavigationViewItem {
                width: root.compactPaneLength
                symbol: "Navigation"
                text: root.isPaneOpen ? qsTr("Close navigation") : qsTr("Open navigation")
                compact: true
                ToolTip.visible: false
                onClicked: root.isPaneOpen = !root.isPaneOpen
            }
            Column {
                id: menuColumn
                width: parent.width
                topPadding: 4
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
            }
            NavigationViewItem {
                id: settings
                width: pane.width
                visible: root.isSettingsVisible
                isSettingsItem: true
                tag: "Settings"
                symbol: "Settings"
                text: root.settingsText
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
