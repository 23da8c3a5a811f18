// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import Chimora

// The seven-day strip of a card: one overlapping coloured disc per weekday, Sunday first; the days the alert
// does not sound on are faded.
Row {
    id: root
    // One opacity per day, Sunday to Saturday: 1 for a selected day, 0.15 for another.
    property real sundayOpacity: 1
    property real mondayOpacity: 1
    property real tuesdayOpacity: 1
    property real wednesdayOpacity: 1
    property real thursdayOpacity: 1
    property real fridayOpacity: 1
    property real saturdayOpacity: 1

    spacing: -7

    Repeater {
        model: [
            { name: "Sunday", letter: "S", fill: "#8646C8" },
            { name: "Monday", letter: "M", fill: "#A144BC" },
            { name: "Tuesday", letter: "T", fill: "#BE42B0" },
            { name: "Wednesday", letter: "W", fill: "#E13FA2" },
            { name: "Thursday", letter: "T", fill: "#E8438E" },
            { name: "Friday", letter: "F", fill: "#EF4972" },
            { name: "Saturday", letter: "S", fill: "#F64F58" }
        ]

        // Each disc sits 10 below the strip's top, like the cards around it.
        Item {
            id: disc
            required property var modelData
            required property int index
            objectName: modelData.name
            width: 24
            height: 34
            opacity: [root.sundayOpacity, root.mondayOpacity, root.tuesdayOpacity, root.wednesdayOpacity,
                      root.thursdayOpacity, root.fridayOpacity, root.saturdayOpacity][index]
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData.name

            Rectangle {
                y: 10
                width: 24
                height: 24
                radius: 12
                color: disc.modelData.fill
                border.width: 1
                border.color: FluentColors.textInverse
                Text {
                    anchors.centerIn: parent
                    text: disc.modelData.letter
                    color: "white"
                    font.pixelSize: 14
                    font.bold: true
                }
            }
        }
    }
}
