// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import Chimora

// One alert on the alert page: its title, its window and interval, its days, and while it runs its next alert
// and reminder times. The menu only asks; whoever shows the card carries the request out.
Rectangle {
    id: card
    property var alertId
    property string title
    property string formattedTimePeriod
    property string formattedInterval
    property bool isEnabled: true
    property bool isAlertRunning: false
    property bool hasMissingAlertAudioFile: false
    property string missingAudioFileMessage
    property string nextAlert
    property string nextReminder
    property real alertOpacity: 1
    // Sunday to Saturday.
    property var dayOpacities: [1, 1, 1, 1, 1, 1, 1]

    signal toggleEnabledRequested(var id)
    signal editRequested(var id)
    signal deleteRequested(var id)

    implicitHeight: Math.max(70, details.implicitHeight) + 2 * (border.width + 5 + 10)
    radius: FluentColors.controlRadius
    color: FluentColors.card
    border.width: 1
    border.color: FluentColors.cardBorder
    opacity: alertOpacity
    Accessible.role: Accessible.ListItem
    Accessible.name: title

    Item {
        id: grid
        anchors.fill: parent
        anchors.margins: card.border.width + 5 + 10

        Column {
            id: details
            anchors.left: parent.left
            anchors.right: days.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            // At the narrowest window the running line is longer than its column: cut it at the day strip
            // rather than draw it under the discs.
            clip: true

            Text {
                objectName: "Title"
                width: parent.width
                text: card.title
                elide: Text.ElideRight
                color: FluentColors.text
                font.pixelSize: 17
                font.bold: true
            }
            Row {
                spacing: 2
                Repeater {
                    model: [card.formattedTimePeriod, card.formattedInterval]
                    Text {
                        required property string modelData
                        leftPadding: 2
                        text: modelData
                        color: FluentColors.textSecondary
                        font.pixelSize: 13
                    }
                }
            }
            Row {
                objectName: "RunningLine"
                spacing: 2
                visible: card.isAlertRunning

                Row {
                    objectName: "MissingSound"
                    spacing: 3
                    visible: card.hasMissingAlertAudioFile
                    rightPadding: 4
                    SymbolIcon {
                        symbol: "Warning"
                        size: 13
                        color: FluentColors.critical
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: card.missingAudioFileMessage
                        color: FluentColors.critical
                        font.pixelSize: 13
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                SymbolIcon {
                    symbol: "Play"
                    size: 14
                    color: FluentColors.success
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    objectName: "NextAlert"
                    text: card.nextAlert
                    color: FluentColors.success
                    font.pixelSize: 13
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    objectName: "NextReminder"
                    text: card.nextReminder
                    color: FluentColors.success
                    font.pixelSize: 13
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }

        // The day strip: 150 wide, centred in its 120 column after a 20 left margin, so it overhangs a little
        // on the left, where the texts are cut short.
        DayList {
            id: days
            objectName: "DayList"
            width: 150
            x: parent.width - 44 - 120 + 20 + (100 - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            sundayOpacity: card.dayOpacities[0]
            mondayOpacity: card.dayOpacities[1]
            tuesdayOpacity: card.dayOpacities[2]
            wednesdayOpacity: card.dayOpacities[3]
            thursdayOpacity: card.dayOpacities[4]
            fridayOpacity: card.dayOpacities[5]
            saturdayOpacity: card.dayOpacities[6]
        }

        DropDownButton {
            id: menuButton
            objectName: "MenuButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: 4
            symbol: "More"
            symbolSize: 26
            showChevron: false
            Accessible.name: qsTr("More")
            flyoutComponent: MenuFlyout {
                objectName: "AlertMenu"
                MenuFlyoutItem {
                    objectName: "EnableItem"
                    text: qsTr("Enable Alert")
                    visible: !card.isEnabled
                    onTriggered: card.toggleEnabledRequested(card.alertId)
                }
                MenuFlyoutItem {
                    objectName: "DisableItem"
                    text: qsTr("Disable Alert")
                    visible: card.isEnabled
                    onTriggered: card.toggleEnabledRequested(card.alertId)
                }
                MenuFlyoutSeparator {}
                MenuFlyoutItem {
                    objectName: "EditItem"
                    text: qsTr("Edit Alert")
                    onTriggered: card.editRequested(card.alertId)
                }
                MenuFlyoutItem {
                    objectName: "DeleteItem"
                    text: qsTr("Delete Alert")
                    onTriggered: card.deleteRequested(card.alertId)
                }
            }
        }
    }
}
