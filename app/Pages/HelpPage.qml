// SPDX-License-Identifier: MIT
import QtQuick
import Chimora

Item {
    Text {
        anchors.fill: parent
        anchors.margins: 20
        text: "Help (TBD)"
        color: FluentColors.text
        font.pixelSize: 14
    }
}
