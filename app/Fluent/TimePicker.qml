// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Chimora

// A time of day in the Fluent style: a button with hour, minute (and AM/PM) cells that opens a flyout of
// scrolling columns over itself. The check mark (or Enter) takes the flyout's time, the cross (or Escape, or a
// click elsewhere) leaves the time as it was. `minutes` counts from midnight.
FocusScope {
    id: root
    property int minutes: 0
    property string clockIdentifier: "24HourClock"
    property string header
    // The minutes the minute column offers: every one, or every fifth, ...
    property int minuteIncrement: 1
    readonly property bool twelveHour: clockIdentifier === "12HourClock"
    readonly property alias flyout: flyout
    readonly property alias button: button
    signal minutesEdited(int minutes)

    readonly property int hour: Math.floor(minutes / 60) % 24
    readonly property int minute: minutes % 60
    readonly property string amText: qsTr("AM")
    readonly property string pmText: qsTr("PM")

    function pad(n) {
        return n < 10 ? "0" + n : "" + n
    }
    function hourText(h) {
        return twelveHour ? "" + (h % 12 === 0 ? 12 : h % 12) : pad(h)
    }
    // The time as the closed button shows it, for the screen reader too.
    readonly property string timeText: hourText(hour) + ":" + pad(minute)
                                       + (twelveHour ? " " + (hour < 12 ? amText : pmText) : "")

    // Set when the flyout opened from the keyboard: its columns then show the focus ring.
    property bool keyboardOpened: false

    function open() {
        keyboardOpened = button.visualFocus
        hours.jumpTo(twelveHour ? hour % 12 : hour)
        mins.jumpTo(Math.min(mins.count - 1, Math.round(minute / Math.max(1, minuteIncrement))))
        halves.jumpTo(hour < 12 ? 0 : 1)
        flyout.open()
    }
    function accept() {
        const h = twelveHour ? hours.currentIndex + 12 * halves.currentIndex : hours.currentIndex
        const picked = Math.min(1439, h * 60 + mins.currentIndex * Math.max(1, minuteIncrement))
        flyout.close()
        minutes = picked
        minutesEdited(picked)
    }

    implicitWidth: Math.max(242, headerText.implicitWidth)
    implicitHeight: (headerText.visible ? headerText.height + 8 : 0) + button.height

    Text {
        id: headerText
        visible: root.header.length > 0
        text: root.header
        color: root.enabled ? FluentColors.text : FluentColors.textDisabled
        font.pixelSize: 14
    }

    T.Button {
        id: button
        y: headerText.visible ? headerText.height + 8 : 0
        width: root.width
        height: 32
        focus: true
        focusPolicy: Qt.StrongFocus
        font.pixelSize: 14
        Accessible.role: Accessible.Button
        Accessible.name: (root.header.length > 0 ? root.header + " " : "") + root.timeText
        onClicked: root.open()
        Keys.onReturnPressed: root.open()
        Keys.onEnterPressed: root.open()

        contentItem: Row {
            Repeater {
                model: root.twelveHour ? [root.hourText(root.hour), root.pad(root.minute), root.hour < 12 ? root.amText : root.pmText]
                                       : [root.hourText(root.hour), root.pad(root.minute)]
                Item {
                    required property string modelData
                    required property int index
                    width: button.width / (root.twelveHour ? 3 : 2)
                    height: button.height
                    Text {
                        anchors.fill: parent
                        text: parent.modelData
                        font: button.font
                        color: root.enabled ? FluentColors.text : FluentColors.textDisabled
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    Rectangle {
                        // The line between two cells
                        visible: parent.index > 0
                        width: 1
                        height: parent.height - 2
                        y: 1
                        color: FluentColors.controlBorder
                    }
                }
            }
        }

        background: ControlBackground {
            fill: button.down || flyout.visible ? FluentColors.controlPressed
                                                : button.hovered ? FluentColors.controlHover : FluentColors.control
            focusRing: button.visualFocus
            opacity: root.enabled ? 1 : 0.5
        }
    }

    T.Popup {
        id: flyout
        parent: button
        // Over the button, its chosen row where the button's cells are.
        x: (button.width - width) / 2
        y: (button.height - hours.rowHeight) / 2 - topPadding - (hours.rows - 1) / 2 * hours.rowHeight
        width: Math.max(button.width, 242)
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        margins: 8
        padding: 1
        focus: true
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
        onClosed: button.forceActiveFocus(Qt.PopupFocusReason)
        onOpened: hours.forceActiveFocus(Qt.TabFocusReason)

        // The flyout's one child, which its content item takes the size of (a content item of its own would be
        // made at once rather than deferred, for the ids inside).
        Column {
            width: parent.width
            Keys.onReturnPressed: root.accept()
            Keys.onEnterPressed: root.accept()
            Item {
                width: parent.width
                height: hours.height

                Rectangle {
                    // The band behind the chosen row
                    x: 4
                    width: parent.width - 8
                    y: (hours.rows - 1) / 2 * hours.rowHeight + 2
                    height: hours.rowHeight - 4
                    radius: FluentColors.controlRadius
                    color: FluentColors.accentFill
                }
                Row {
                    id: columns
                    readonly property real columnWidth: (parent.width - (root.twelveHour ? 2 : 1)) / (root.twelveHour ? 3 : 2)
                    TimePickerColumn {
                        id: hours
                        objectName: "HourColumn"
                        showFocus: root.keyboardOpened
                        width: columns.columnWidth
                        texts: {
                            const texts = []
                            for (let h = 0; h < (root.twelveHour ? 12 : 24); ++h)
                                texts.push(root.hourText(h))
                            return texts
                        }
                        KeyNavigation.right: mins
                    }
                    Rectangle { width: 1; height: hours.height; color: FluentColors.divider }
                    TimePickerColumn {
                        id: mins
                        objectName: "MinuteColumn"
                        showFocus: root.keyboardOpened
                        width: columns.columnWidth
                        texts: {
                            const texts = []
                            for (let m = 0; m < 60; m += Math.max(1, root.minuteIncrement))
                                texts.push(root.pad(m))
                            return texts
                        }
                        KeyNavigation.left: hours
                        KeyNavigation.right: root.twelveHour ? halves : null
                    }
                    Rectangle { visible: root.twelveHour; width: 1; height: hours.height; color: FluentColors.divider }
                    TimePickerColumn {
                        id: halves
                        objectName: "PeriodColumn"
                        showFocus: root.keyboardOpened
                        visible: root.twelveHour
                        width: columns.columnWidth
                        texts: [root.amText, root.pmText]
                        KeyNavigation.left: mins
                    }
                }
            }
            Rectangle { width: parent.width; height: 1; color: FluentColors.divider }
            Row {
                x: 4
                topPadding: 4
                bottomPadding: 4
                spacing: 4
                FlyoutButton {
                    objectName: "AcceptButton"
                    width: (flyout.availableWidth - 12) / 2
                    symbol: "Checkmark"
                    text: qsTr("Accept")
                    onClicked: root.accept()
                }
                FlyoutButton {
                    objectName: "DismissButton"
                    width: (flyout.availableWidth - 12) / 2
                    symbol: "Dismiss"
                    text: qsTr("Dismiss")
                    onClicked: flyout.close()
                    Keys.onReturnPressed: flyout.close()
                    Keys.onEnterPressed: flyout.close()
                }
            }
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
