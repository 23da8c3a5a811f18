// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Chimora

// A caution bar at the top of a page: a data file could not be read, and a copy of it was kept. Its button shows
// the data folder with the copy; its close button asks to close it, and the page's model keeps it closed.
Rectangle {
    id: bar
    property string message
    signal openFolderClicked()
    signal closeClicked()

    implicitHeight: Math.max(48, row.implicitHeight + 16)
    radius: FluentColors.controlRadius
    color: FluentColors.dark ? "#433519" : "#FFF4CE"
    border.width: 1
    border.color: FluentColors.cardBorder
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 12

        SymbolIcon {
            symbol: "Warning"
            color: FluentColors.dark ? "#FCE100" : "#9D5D00"
        }
        Text {
            objectName: "KeptCopyMessage"
            Layout.fillWidth: true
            text: bar.message
            // Stated, not implied: an empty text would ask the input method for its direction, which crashes
            // Qt 6.4 on a Wayland seat without a keyboard.
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: FluentColors.text
            font.pixelSize: 14
        }
        FluentButton {
            objectName: "KeptCopyOpenFolder"
            text: qsTr("Open Data Folder")
            onClicked: bar.openFolderClicked()
        }
        T.AbstractButton {
            id: close
            objectName: "KeptCopyClose"
            implicitWidth: 32
            implicitHeight: 32
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Close")
            onClicked: bar.closeClicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()

            background: Rectangle {
                radius: FluentColors.controlRadius
                color: close.down ? FluentColors.subtlePressed : close.hovered ? FluentColors.subtleHover
                                                                             : "transparent"
                border.width: close.visualFocus ? 2 : 0
                border.color: FluentColors.text
            }
            contentItem: Item {
                SymbolIcon {
                    anchors.centerIn: parent
                    symbol: "Dismiss"
                }
            }
        }
    }
}
