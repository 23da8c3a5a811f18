// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// A check box in the Fluent style: an outlined square that fills with the accent colour and shows a check mark
// (a dash when partly checked), with its text to the right. Space, Return and Enter toggle it.
T.CheckBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(32, implicitContentHeight + topPadding + bottomPadding, implicitIndicatorHeight)
    leftPadding: 0
    rightPadding: 4
    leftInset: -3
    rightInset: -3
    topPadding: 5
    bottomPadding: 6
    spacing: 8
    font.pixelSize: 14
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    // Space switches it by the template; Return and Enter too, as a GNOME desktop's switches and check boxes do,
    // once per press of the key.
    Keys.onReturnPressed: event => toggleByKey(event)
    Keys.onEnterPressed: event => toggleByKey(event)
    function toggleByKey(event) {
        if (event.isAutoRepeat)
            return
        toggle()
        toggled()
        clicked()
    }

    readonly property bool filled: checkState !== Qt.Unchecked

    indicator: Rectangle {
        implicitWidth: 20
        implicitHeight: 20
        x: control.leftPadding
        y: (control.height - height) / 2
        radius: FluentColors.controlRadius
        color: control.filled ? (control.down ? FluentColors.accentFillPressed
                                              : control.hovered ? FluentColors.accentFillHover : FluentColors.accentFill)
                              : control.down ? FluentColors.subtlePressed
                                             : control.hovered ? FluentColors.checkFillHover : FluentColors.checkFill
        border.width: control.filled ? 0 : 1
        border.color: control.enabled ? FluentColors.controlStrongStroke : FluentColors.textDisabled
        opacity: control.enabled ? 1 : 0.5

        SymbolIcon {
            anchors.centerIn: parent
            visible: control.checkState === Qt.Checked
            symbol: "Checkmark"
            size: 12
            color: FluentColors.textOnAccent
        }
        Rectangle {
            anchors.centerIn: parent
            visible: control.checkState === Qt.PartiallyChecked
            width: 8
            height: 1.5
            radius: 1
            color: FluentColors.textOnAccent
        }
    }

    // Keyboard focus ring, round the box and its text
    background: Rectangle {
        radius: FluentColors.controlRadius
        color: "transparent"
        border.width: 2
        border.color: FluentColors.text
        visible: control.visualFocus
    }

    contentItem: Text {
        leftPadding: control.indicator.width + control.spacing
        visible: text.length > 0
        text: control.text
        font: control.font
        color: control.enabled ? FluentColors.text : FluentColors.textDisabled
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
