// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// A drop-down list in the Fluent style: a button face with the current entry and a chevron, opening a flyout
// list whose current entry carries an accent mark. Up and Down change the entry while it is closed; Space,
// Enter and Alt+Down open it; Escape closes it.
//
// `itemTemplate` draws each entry, in the list and in the closed box, instead of the `textRole` text. Inside it
// `itemData` is the entry (an array element, or the row of an item model with its roles), `itemIndex` its
// row and `itemInList` whether it is drawn in the open list; the template's root may also declare properties
// of those names to receive them.
//
// `footer`, when set, stays at the foot of the open list (a note, a command); Tab moves into it from the list.
T.ComboBox {
    id: control
    property Component itemTemplate
    property Component footer
    // The height of one entry in the list.
    property int itemHeight: 36

    // The entry at `index`, as `itemData` gives it to the template.
    function itemDataAt(index) {
        if (index < 0 || index >= count)
            return undefined
        if (Array.isArray(model))
            return model[index]
        const entry = delegateModel.items.get(index)
        return entry.model.modelData !== undefined ? entry.model.modelData : entry.model
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(32, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 12
    rightPadding: 38
    topPadding: 5
    bottomPadding: 6
    font.pixelSize: 14
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.ComboBox
    Accessible.name: displayText

    // Set while a key press opened the list, so that key's release does not pick an entry at once.
    property bool openingByKey: false
    function openByKey(event) {
        event.accepted = true
        if (popup.visible)
            return
        openingByKey = true
        popup.open()
    }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (!popup.visible)
                openByKey(event)
        } else if (event.key === Qt.Key_Down && (event.modifiers & Qt.AltModifier)) {
            openByKey(event)
        } else if (event.key === Qt.Key_Tab && popup.visible && list.footerItem) {
            // Into the footer; the list stays open while the focus is inside it.
            event.accepted = true
            list.footerItem.forceActiveFocus(Qt.TabFocusReason)
        } else if (event.key === Qt.Key_F4) {
            if (popup.visible)
                popup.close()
            else
                openByKey(event)
            event.accepted = true
        }
    }
    Keys.onReleased: event => {
        if (openingByKey && !event.isAutoRepeat) {
            openingByKey = false
            event.accepted = true
        }
    }

    // Marked lines name this file's ids from components that Loaders make: Qt 6.4's Loader cannot make a bound
    // component (pragma ComponentBehavior), so qmllint cannot follow those names and is told so line by line.
    delegate: T.ItemDelegate {
        id: entry
        required property var model
        required property int index
        width: ListView.view ? ListView.view.width : implicitWidth
        implicitWidth: leftPadding + rightPadding + implicitContentWidth
        implicitHeight: control.itemHeight  // qmllint disable unqualified
        leftPadding: 12
        rightPadding: 12
        highlighted: control.highlightedIndex === index  // qmllint disable unqualified
        hoverEnabled: control.hoverEnabled  // qmllint disable unqualified
        font: control.font  // qmllint disable unqualified
        Accessible.role: Accessible.ListItem
        Accessible.name: control.textAt(index)  // qmllint disable unqualified

        contentItem: Loader {  // qmllint disable deferred-property-id
            readonly property var itemData: entry.model.modelData !== undefined ? entry.model.modelData : entry.model
            readonly property int itemIndex: entry.index
            readonly property bool itemInList: true
            readonly property var modelData: itemData
            sourceComponent: control.itemTemplate ? control.itemTemplate : entryText  // qmllint disable unqualified
            onLoaded: control.handOver(item, this)
            Component {
                id: entryText
                Text {
                    text: control.textAt(itemIndex)  // qmllint disable unqualified
                    font: control.font  // qmllint disable unqualified
                    color: control.enabled ? FluentColors.text : FluentColors.textDisabled  // qmllint disable unqualified
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }
        }

        background: Item {
            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 2
                anchors.bottomMargin: 2
                radius: FluentColors.controlRadius
                color: entry.pressed ? FluentColors.subtlePressed
                                     : entry.highlighted || entry.hovered || control.currentIndex === entry.index  // qmllint disable unqualified
                                       ? FluentColors.subtleHover : "transparent"
            }
            Rectangle {
                // The current entry's mark
                visible: control.currentIndex === entry.index  // qmllint disable unqualified
                anchors.verticalCenter: parent.verticalCenter
                width: 3
                height: 16
                radius: 1.5
                color: FluentColors.accentFill
            }
        }
    }

    // A template's root that declares `itemData` or `itemIndex` gets them bound.
    function handOver(item, from) {
        if (!item)
            return
        if ("itemData" in item)
            item.itemData = Qt.binding(() => from.itemData)
        if ("itemIndex" in item)
            item.itemIndex = Qt.binding(() => from.itemIndex)
        if ("itemInList" in item)
            item.itemInList = from.itemInList
    }

    contentItem: Loader {  // qmllint disable deferred-property-id
        // The current entry; count and model are read so it follows changes of the list too.
        readonly property var itemData: (control.count, control.model, control.itemDataAt(control.currentIndex))
        readonly property int itemIndex: control.currentIndex
        readonly property bool itemInList: false
        readonly property var modelData: itemData
        sourceComponent: control.itemTemplate && control.currentIndex >= 0 ? control.itemTemplate : closedText
        onLoaded: control.handOver(item, this)
        Component {
            id: closedText
            Text {
                text: control.displayText  // qmllint disable unqualified
                font: control.font  // qmllint disable unqualified
                color: control.enabled ? FluentColors.text : FluentColors.textDisabled  // qmllint disable unqualified
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
        }
    }

    indicator: SymbolIcon {
        x: control.width - width - 14
        y: (control.height - height) / 2
        symbol: "ChevronDown"
        size: 12
        color: control.enabled ? FluentColors.textSecondary : FluentColors.textDisabled
    }

    background: ControlBackground {
        implicitWidth: 120
        fill: control.down || control.popup.visible ? FluentColors.controlPressed
                                                    : control.hovered ? FluentColors.controlHover : FluentColors.control
        focusRing: control.visualFocus
        opacity: control.enabled ? 1 : 0.5
    }

    popup: T.Popup {  // qmllint disable deferred-property-id
        // Opens over the box with the current entry at its place, as far as the window lets it; a long list
        // opens below the box and scrolls.
        readonly property bool fits: list.contentHeight + topPadding + bottomPadding <= maximumHeight
        readonly property real maximumHeight: 360
        y: fits && control.currentIndex >= 0
           ? (control.height - control.itemHeight) / 2 - topPadding - control.currentIndex * control.itemHeight
           : control.height + 4
        x: -4
        width: control.width + 8
        height: Math.min(list.contentHeight + topPadding + bottomPadding, maximumHeight)
        margins: 8
        padding: 4
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent

        contentItem: ListView {  // qmllint disable deferred-property-id
            id: list
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0
            boundsBehavior: Flickable.StopAtBounds
            T.ScrollBar.vertical: FlyoutScrollBar {}
            // Pinned under the entries, however far the list is scrolled.
            footer: control.footer
            footerPositioning: ListView.OverlayFooter
            // Scrolls with the wheel also when the list opens from a modal dialog.
            PopupWheel { target: list.visible ? list : null }
        }

        background: Item {
            FluentShadow {
                anchors.fill: parent
                radius: FluentColors.overlayRadius
                depth: 10
                drop: 3
                strength: 0.18
            }
            Rectangle {
                anchors.fill: parent
                radius: FluentColors.overlayRadius
                color: FluentColors.flyout
                border.width: 1
                border.color: FluentColors.surfaceStroke
            }
        }

        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 83 }
        }
        exit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 83 }
        }
    }
}
