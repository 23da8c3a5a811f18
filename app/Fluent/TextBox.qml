// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// A one-line text input in the Fluent style: a light box with a strong lower edge that turns into a thicker
// accent line while the box has the focus. The placeholder shows while the box is empty.
T.TextField {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            placeholder.implicitWidth + leftPadding + rightPadding, 64)
    implicitHeight: Math.max(32, contentHeight + topPadding + bottomPadding)
    leftPadding: 11
    rightPadding: 11
    topPadding: 5
    bottomPadding: 6
    font.pixelSize: 14
    verticalAlignment: TextInput.AlignVCenter
    color: enabled ? FluentColors.text : FluentColors.textDisabled
    selectionColor: FluentColors.accentFill
    selectedTextColor: FluentColors.textOnAccent
    placeholderTextColor: enabled ? FluentColors.textSecondary : FluentColors.textDisabled
    selectByMouse: true
    Accessible.role: Accessible.EditableText
    Accessible.name: placeholderText

    Text {
        id: placeholder
        objectName: "Placeholder"
        x: control.leftPadding
        y: control.topPadding
        width: control.width - control.leftPadding - control.rightPadding
        height: control.height - control.topPadding - control.bottomPadding
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        visible: control.length === 0 && control.preeditText.length === 0
    }

    background: ControlBackground {
        implicitWidth: 160
        fill: control.activeFocus ? FluentColors.inputFillFocused
                                  : control.hovered && !control.readOnly ? FluentColors.inputFillHover : FluentColors.inputFill
        border: FluentColors.controlBorder
        bottomBorder: control.activeFocus && !control.readOnly ? FluentColors.accentFill : FluentColors.controlStrongStroke
        bottomWidth: control.activeFocus && !control.readOnly ? 2 : 1
        opacity: control.enabled ? 1 : 0.5
    }
}
