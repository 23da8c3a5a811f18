// SPDX-License-Identifier: MIT
import QtQuick
import Chimora

// A symbol drawn from the icon set by its name ("AlertUrgent", "Help", ...), in the current text colour.
Item {
    id: root
    property string symbol
    property color color: FluentColors.text
    property int size: 16

    implicitWidth: size
    implicitHeight: size

    Image {
        anchors.centerIn: parent
        width: root.size
        height: root.size
        readonly property real scale: Screen.devicePixelRatio
        sourceSize.width: root.size * scale
        sourceSize.height: root.size * scale
        source: root.symbol.length > 0 ? "image://symbol/" + root.symbol + "/" + root.color.toString().substring(1)
                                         + "/" + root.size : ""
        smooth: true
    }
}
