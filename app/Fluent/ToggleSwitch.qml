// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// An on/off switch in the Fluent style: an accent-filled pill when on, an outlined one when off. Space, Return and
// Enter switch it.
T.Switch {
    id: control
    property string onContent: qsTr("On")
    property string offContent: qsTr("Off")

    implicitWidth: indicator.width + (contentItem.visible ? implicitContentWidth + 12 : 0)
    implicitHeight: 32
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.CheckBox
    Accessible.name: text.length > 0 ? text : (checked ? onContent : offContent)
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

    indicator: Rectangle {
        width: 40
        height: 20
        radius: 10
        anchors.verticalCenter: parent.verticalCenter
        color: control.checked ? (control.hovered ? FluentColors.accentFillHover : FluentColors.accentFill)
                               : (control.hovered ? FluentColors.subtleHover : "transparent")
        border.width: control.checked ? 0 : 1
        border.color: FluentColors.textSecondary
        opacity: control.enabled ? 1 : 0.5

        Rectangle {
            readonly property int size: control.down ? 14 : control.hovered ? 14 : 12
            width: control.down ? 17 : size
            height: size
            radius: height / 2
            anchors.verticalCenter: parent.verticalCenter
            x: control.checked ? parent.width - width - 4 : 4
            color: control.checked ? FluentColors.textOnAccent : FluentColors.textSecondary
            Behavior on x { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
        }

        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: FluentColors.text
            visible: control.visualFocus
        }
    }

    contentItem: Text {
        leftPadding: control.indicator.width + 12
        visible: text.length > 0
        text: control.text.length > 0 ? control.text : (control.checked ? control.onContent : control.offContent)
        color: FluentColors.text
        font.pixelSize: 14
        verticalAlignment: Text.AlignVCenter
    }
}
