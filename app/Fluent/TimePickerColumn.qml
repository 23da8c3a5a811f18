// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import Chimora

// One column of a time picker's flyout: its entries in a scrolling list whose middle row is the chosen one.
// Hours and minutes go round (after the last comes the first again); a short list such as AM/PM does not.
// Up and Down step, Page Up and Page Down take a few steps, a click or the wheel picks or steps.
FocusScope {
    id: column
    property var texts: []
    property int currentIndex: 0
    // A column with fewer entries than rows shown would show some twice, so it does not go round.
    property bool looping: count > rows + 1
    // Whether the focus ring shows while the column has the focus: when the flyout is worked from the keyboard.
    property bool showFocus: false
    readonly property int count: texts.length
    readonly property int rowHeight: 40
    readonly property int rows: 7

    implicitWidth: 80
    implicitHeight: rowHeight * rows
    activeFocusOnTab: true
    clip: true
    Accessible.role: Accessible.List
    Accessible.name: count > 0 && currentIndex >= 0 ? texts[currentIndex] : ""

    function step(n) {
        if (count === 0)
            return
        currentIndex = looping ? ((currentIndex + n) % count + count) % count
                               : Math.max(0, Math.min(count - 1, currentIndex + n))
    }

    // Puts `index` in the middle row at once, as the flyout opens: a row must be where it shows when clicked.
    function jumpTo(index) {
        const list = view
        const duration = list.highlightMoveDuration
        list.highlightMoveDuration = 0
        currentIndex = index
        list.currentIndex = index
        list.highlightMoveDuration = duration
    }

    Keys.onUpPressed: step(-1)
    Keys.onDownPressed: step(1)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_PageUp)
            step(-(rows - 1))
        else if (event.key === Qt.Key_PageDown)
            step(rows - 1)
        else if (event.key === Qt.Key_Home && !looping)
            currentIndex = 0
        else if (event.key === Qt.Key_End && !looping)
            currentIndex = count - 1
        else
            return
        event.accepted = true
    }

    onCurrentIndexChanged: {
        if (view && view.currentIndex !== currentIndex)
            view.currentIndex = currentIndex
    }

    Rectangle {
        anchors.fill: parent
        color: hover.hovered ? FluentColors.subtleHover : "transparent"
    }
    HoverHandler { id: hover }
    WheelHandler {
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: event => column.step(event.angleDelta.y > 0 ? -1 : 1)
    }

    Rectangle {
        // Keyboard focus ring, over the rows
        z: 1
        anchors.fill: parent
        anchors.margins: 2
        radius: FluentColors.controlRadius
        color: "transparent"
        border.width: 2
        border.color: FluentColors.text
        visible: column.showFocus && column.activeFocus
    }

    Component {
        id: entry
        Item {
            required property int index
            readonly property bool chosen: index === column.currentIndex
            width: column.width
            height: column.rowHeight
            Text {
                anchors.fill: parent
                text: column.texts[parent.index]
                font.pixelSize: 14
                color: parent.chosen ? FluentColors.textOnAccent : FluentColors.text
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    column.forceActiveFocus()
                    column.currentIndex = parent.index
                }
            }
        }
    }

    // The middle row holds the chosen entry: a looping column is a path round, a short one a list. Made by hand
    // rather than by a Loader, whose own context would cut the views off from this column's.
    property var view: null
    onLoopingChanged: makeView()
    Component.onCompleted: makeView()
    function makeView() {
        if (view)
            view.destroy()
        view = (looping ? round : straight).createObject(column)
        view.currentIndex = currentIndex
    }
    Component {
        id: round
        PathView {
            anchors.fill: parent
            model: column.count
            delegate: entry
            pathItemCount: column.rows + 2
            preferredHighlightBegin: 0.5
            preferredHighlightEnd: 0.5
            highlightRangeMode: PathView.StrictlyEnforceRange
            highlightMoveDuration: 120
            snapMode: PathView.SnapOneItem
            path: Path {
                startX: column.width / 2
                startY: -column.rowHeight
                PathLine { x: column.width / 2; y: column.height + column.rowHeight }
            }
            onCurrentIndexChanged: column.currentIndex = currentIndex
        }
    }
    Component {
        id: straight
        ListView {
            anchors.fill: parent
            model: column.count
            delegate: entry
            preferredHighlightBegin: (column.rows - 1) / 2 * column.rowHeight
            preferredHighlightEnd: preferredHighlightBegin + column.rowHeight
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: 120
            boundsBehavior: Flickable.StopAtBounds
            onCurrentIndexChanged: column.currentIndex = currentIndex
        }
    }
}
