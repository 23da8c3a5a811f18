// SPDX-License-Identifier: MIT
import QtQuick
import Chimora

// One entry of the alert editor's sound lists: the USER or SYSTEM badge, the file's name without its
// extension, and, in the open list, the folder it is in below its sound folder, smaller. The no-sound entry is
// an empty row.
Item {
    id: entry
    property var itemData
    property bool itemInList
    readonly property bool isSound: !!itemData && !itemData.IsEmptySound

    width: parent ? parent.width : implicitWidth
    implicitWidth: badgeBox.implicitWidth + 4 + Math.max(name.implicitWidth, folder.implicitWidth)
    implicitHeight: Math.max(badgeBox.implicitHeight, lines.implicitHeight)

    Rectangle {
        id: badgeBox
        visible: entry.isSound
        anchors.verticalCenter: parent.verticalCenter
        radius: 4
        color: entry.isSound ? entry.itemData.ColorHex : "transparent"
        // As wide for USER as for SYSTEM, so that the names line up.
        implicitWidth: widest.implicitWidth + 12
        implicitHeight: badge.implicitHeight + 8
        Text {
            id: widest
            visible: false
            text: "SYSTEM"
            font: badge.font
        }
        Text {
            id: badge
            anchors.centerIn: parent
            horizontalAlignment: Text.AlignLeft // an empty text must not ask the input method
            text: entry.isSound ? entry.itemData.LocationName : ""
            color: "white"
            font.bold: true
            font.pixelSize: 10
        }
    }

    Column {
        id: lines
        visible: entry.isSound
        anchors.left: badgeBox.right
        anchors.leftMargin: 4
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        Text {
            id: name
            horizontalAlignment: Text.AlignLeft // an empty text must not ask the input method
            objectName: "SoundName"
            width: parent.width
            text: entry.isSound ? entry.itemData.DisplayName : ""
            color: FluentColors.text
            font.pixelSize: 15
            elide: Text.ElideRight
        }
        Text {
            id: folder
            horizontalAlignment: Text.AlignLeft // an empty text must not ask the input method
            objectName: "SoundFolder"
            visible: entry.itemInList && text.length > 0
            width: parent.width
            text: entry.isSound ? entry.itemData.Folder : ""
            color: FluentColors.textSecondary
            font.pixelSize: 12
            elide: Text.ElideMiddle
        }
    }
}
