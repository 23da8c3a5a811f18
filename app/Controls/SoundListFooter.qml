// SPDX-License-Identifier: MIT
import QtQuick
import Chimora

// The foot of the alert editor's open sound lists: while the sound folders give nothing to choose, where the
// user's own sounds go; and "Add Sound...".
FocusScope {
    id: footer
    required property AlertFormModel dataContext
    signal addSound()

    width: parent ? parent.width : implicitWidth
    implicitHeight: column.implicitHeight + 16
    // Over the entries that scroll beneath it.
    z: 2

    // Return and Enter press the button, as Space does.
    Keys.onReturnPressed: addSound()
    Keys.onEnterPressed: addSound()

    Rectangle {
        anchors.fill: parent
        color: FluentColors.flyout
        Rectangle {
            width: parent.width
            height: 1
            color: FluentColors.surfaceStroke
        }
    }

    Column {
        id: column
        x: 8
        y: 8
        width: parent.width - 16
        spacing: 8
        Text {
            objectName: "SoundsHint"
            visible: footer.dataContext.LibraryIsEmpty
            width: parent.width
            text: "Add your own sounds to " + footer.dataContext.UserSoundsFolder
            color: FluentColors.textSecondary
            font.pixelSize: 12
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        }
        FluentButton {
            objectName: "AddSound"
            width: parent.width
            focus: true
            text: "Add Sound..."
            onClicked: footer.addSound()
        }
    }
}
