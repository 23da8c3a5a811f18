// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Layouts
import Chimora

// The settings. Each setting arrives with the settings work; until then the page shows its heading.
Item {
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 36
        spacing: 16
        Text {
            text: qsTr("Settings")
            color: FluentColors.text
            font.pixelSize: 28
            font.weight: Font.DemiBold
        }
        Item { Layout.fillHeight: true }
    }
}
