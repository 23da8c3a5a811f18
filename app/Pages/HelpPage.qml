// SPDX-License-Identifier: MIT
import QtQuick
import Chimora

// Reachable only from the program itself: the help lives in the user guide, which the settings page opens.
Column {
    padding: 20
    spacing: 8

    Text {
        text: qsTr("Help")
        color: FluentColors.text
        font.pixelSize: 18
        font.weight: 700
    }
    Text {
        text: qsTr("The user guide explains alerts, sounds and settings. Open it from Settings, under Help and support.")
        color: FluentColors.text
        font.pixelSize: 14
    }
}
