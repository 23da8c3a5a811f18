// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Chimora

// A modal dialog over the window's content: a title, any content, and up to three buttons. Enter presses the
// default button; Escape closes the dialog like the close button.
Popup {
    id: dialog
    enum Button { None, Primary, Secondary, Close }

    property string title
    property string primaryButtonText
    property string secondaryButtonText
    property string closeButtonText
    property int defaultButton: ContentDialog.Button.None
    property bool fullSizeDesired: false
    property bool isPrimaryButtonEnabled: true
    // Which button ended the dialog; None when it was closed otherwise.
    property int result: ContentDialog.Button.None
    default property alias content: body.data

    signal primaryButtonClick()
    signal secondaryButtonClick()
    signal closeButtonClick()

    function press(button) {
        result = button
        if (button === ContentDialog.Button.Primary)
            primaryButtonClick()
        else if (button === ContentDialog.Button.Secondary)
            secondaryButtonClick()
        else if (button === ContentDialog.Button.Close)
            closeButtonClick()
        close()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    padding: 1
    width: Math.min(parent ? parent.width - 48 : 548, fullSizeDesired ? 760 : 548)
    height: fullSizeDesired && parent ? parent.height - 48 : implicitHeight
    onAboutToShow: result = ContentDialog.Button.None

    Overlay.modal: Rectangle { color: FluentColors.smoke }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 }
        NumberAnimation { property: "scale"; from: 1.05; to: 1; duration: 160; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 90 }
    }

    background: Item {
        FluentShadow {
            anchors.fill: parent
            radius: FluentColors.overlayRadius
            depth: 16
            drop: 4
            strength: 0.2
        }
        // The edge, which the one-pixel padding keeps clear of the footer, makes the dialog stand out from
        // the dimmed window in dark.
        Rectangle {
            anchors.fill: parent
            radius: FluentColors.overlayRadius
            color: FluentColors.layer
            border.width: 1
            border.color: FluentColors.surfaceStroke
        }
    }

    // The dialog's one child, which its content item takes the size of (a content item of its own would be made
    // at once rather than deferred, for the ids inside).
    ColumnLayout {
        id: layout
        anchors.fill: parent
        spacing: 0
        Keys.onReturnPressed: event => dialog.pressDefault(event)
        Keys.onEnterPressed: event => dialog.pressDefault(event)
        Keys.onEscapePressed: dialog.press(dialog.closeButtonText.length > 0 ? ContentDialog.Button.Close
                                                                              : ContentDialog.Button.None)

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: dialog.fullSizeDesired
            Layout.margins: 24
            spacing: 12
            Text {
                Layout.fillWidth: true
                text: dialog.title
                visible: text.length > 0
                color: FluentColors.text
                font.pixelSize: 20
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Item {
                id: body
                Layout.fillWidth: true
                Layout.fillHeight: dialog.fullSizeDesired
                implicitHeight: childrenRect.height
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: footer.implicitHeight + 48
            color: FluentColors.windowBackground
            radius: FluentColors.overlayRadius
            // Square off the top corners of the footer.
            Rectangle { width: parent.width; height: parent.radius; color: parent.color }
            Rectangle { width: parent.width; height: 1; color: FluentColors.cardBorder }

            RowLayout {
                id: footer
                anchors.fill: parent
                anchors.margins: 24
                spacing: 8
                FluentButton {
                    id: primaryButton
                    objectName: "PrimaryButton"
                    Layout.fillWidth: true
                    visible: dialog.primaryButtonText.length > 0
                    enabled: dialog.isPrimaryButtonEnabled
                    text: dialog.primaryButtonText
                    accent: dialog.defaultButton === ContentDialog.Button.Primary
                    onClicked: dialog.press(ContentDialog.Button.Primary)
                }
                FluentButton {
                    id: secondaryButton
                    objectName: "SecondaryButton"
                    Layout.fillWidth: true
                    visible: dialog.secondaryButtonText.length > 0
                    text: dialog.secondaryButtonText
                    accent: dialog.defaultButton === ContentDialog.Button.Secondary
                    onClicked: dialog.press(ContentDialog.Button.Secondary)
                }
                FluentButton {
                    id: closeButtonItem
                    objectName: "CloseButton"
                    Layout.fillWidth: true
                    visible: dialog.closeButtonText.length > 0
                    text: dialog.closeButtonText
                    accent: dialog.defaultButton === ContentDialog.Button.Close
                    onClicked: dialog.press(ContentDialog.Button.Close)
                }
            }
        }
    }

    function pressDefault(event) {
        if (defaultButton === ContentDialog.Button.None)
            return
        // A key held down on the button that opened the dialog does not also end it.
        if (event.isAutoRepeat) {
            event.accepted = true
            return
        }
        if (defaultButton === ContentDialog.Button.Primary && !isPrimaryButtonEnabled)
            return
        event.accepted = true
        press(defaultButton)
    }

    // The default button takes the focus, so it is the one Enter and Space press; without one the dialog does.
    onOpened: {
        const button = defaultButton === ContentDialog.Button.Primary ? primaryButton
                     : defaultButton === ContentDialog.Button.Secondary ? secondaryButton
                     : defaultButton === ContentDialog.Button.Close ? closeButtonItem : null
        if (button && button.visible && button.enabled)
            button.forceActiveFocus(Qt.TabFocusReason)
        else
            layout.forceActiveFocus()
    }
}
