// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// A slider in the Fluent style: a thin track filled with the accent colour up to a round thumb whose accent
// centre grows under the pointer. The arrow keys step the value (Up and Right towards `to`, whichever way the
// slider lies), Home and End jump to its ends, Page Up and Page Down take ten steps.
T.Slider {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitHandleWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitHandleHeight + topPadding + bottomPadding)
    // The track runs the whole width (or height); the rest leaves room for the thumb.
    leftPadding: horizontal ? 0 : 6
    rightPadding: horizontal ? 0 : 6
    topPadding: horizontal ? 6 : 0
    bottomPadding: horizontal ? 6 : 0
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Slider

    // One step: the step size, or a tenth of the range for a slider without one (as the arrow keys take).
    function jump(to) {
        const old = value
        value = to
        if (value !== old)
            moved()
    }
    readonly property real keyStep: stepSize > 0 ? stepSize : Math.abs(to - from) / 10
    Keys.onPressed: event => {
        const up = from <= to ? 1 : -1
        if (event.key === Qt.Key_Home)
            jump(from)
        else if (event.key === Qt.Key_End)
            jump(to)
        else if (event.key === (horizontal ? Qt.Key_Up : Qt.Key_Right))
            jump(value + up * keyStep)
        else if (event.key === (horizontal ? Qt.Key_Down : Qt.Key_Left))
            jump(value - up * keyStep)
        else if (event.key === Qt.Key_PageUp)
            jump(value + up * 10 * keyStep)
        else if (event.key === Qt.Key_PageDown)
            jump(value - up * 10 * keyStep)
        else
            return
        event.accepted = true
    }

    background: Item {
        implicitWidth: control.horizontal ? 200 : 32
        implicitHeight: control.horizontal ? 32 : 200
        x: control.leftPadding
        y: control.topPadding
        width: control.availableWidth
        height: control.availableHeight

        Rectangle {
            x: control.horizontal ? 0 : (parent.width - width) / 2
            y: control.horizontal ? (parent.height - height) / 2 : 0
            width: control.horizontal ? parent.width : 4
            height: control.horizontal ? 4 : parent.height
            radius: 2
            color: FluentColors.trackFill
            opacity: control.enabled ? 1 : 0.5

            Rectangle {
                // The part from the start to the middle of the thumb
                readonly property real reach: 10 + control.visualPosition * ((control.horizontal ? parent.width : parent.height) - 20)
                y: control.horizontal ? 0 : reach
                width: control.horizontal ? reach : parent.width
                height: control.horizontal ? parent.height : parent.height - y
                radius: 2
                color: control.enabled ? FluentColors.accentFill : FluentColors.textDisabled
            }
        }

        Rectangle {
            // Keyboard focus ring
            anchors.fill: parent
            anchors.margins: -3
            radius: FluentColors.controlRadius + 3
            color: "transparent"
            border.width: 2
            border.color: FluentColors.text
            visible: control.visualFocus
        }
    }

    handle: Rectangle {
        implicitWidth: 20
        implicitHeight: 20
        x: control.leftPadding + (control.horizontal ? control.visualPosition * (control.availableWidth - width)
                                                     : (control.availableWidth - width) / 2)
        y: control.topPadding + (control.horizontal ? (control.availableHeight - height) / 2
                                                    : control.visualPosition * (control.availableHeight - height))
        radius: width / 2
        color: FluentColors.thumbFill
        border.width: 1
        border.color: FluentColors.thumbBorder

        Rectangle {
            property real size: control.pressed ? 10 : control.hovered ? 14 : 12
            anchors.centerIn: parent
            width: size
            height: size
            radius: size / 2
            color: control.enabled ? (control.pressed ? FluentColors.accentFillPressed
                                                      : control.hovered ? FluentColors.accentFillHover : FluentColors.accentFill)
                                   : FluentColors.textDisabled
            Behavior on size { NumberAnimation { duration: 83 } }
        }
    }
}
