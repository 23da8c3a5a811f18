// SPDX-License-Identifier: MIT
import QtQuick
import Chimora

// What the alert page shows before the first alert exists.
Column {
    spacing: 20

    SymbolIcon {
        objectName: "NoAlertsGlyph"
        anchors.horizontalCenter: parent.horizontalCenter
        symbol: "AlertUrgent"
        size: 60
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("No alerts have been created yet.")
        color: FluentColors.text
        font.pixelSize: 20
    }
}
