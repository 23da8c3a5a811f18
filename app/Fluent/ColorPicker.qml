// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// A colour choice in the Fluent style: a swatch button that opens a flyout with a saturation-value field, a hue
// slider and a hex box (#RRGGBB). Only OK (or Enter) takes the colour shown there; Cancel, Escape or a click
// elsewhere leave `color` as it was. A transparent or invalid `color` shows an empty swatch.
FocusScope {
    id: root
    property color color: "transparent"
    readonly property alias flyout: flyout
    readonly property alias button: button
    signal colorConfirmed(color newColor)

    // The colour being worked on in the flyout, as hue, saturation and value, so the hue survives grey.
    property real hue: 0
    property real saturation: 1
    property real value: 1
    readonly property color working: Qt.hsva(hue, saturation, value, 1)
    readonly property bool empty: !color.valid || color.a === 0
    // Set when the flyout opened from the keyboard: its field then shows the focus ring.
    property bool keyboardOpened: false

    // "#" and six upper-case hex digits.
    function hexOf(c) {
        const part = v => {
            const s = Math.round(v * 255).toString(16).toUpperCase()
            return s.length < 2 ? "0" + s : s
        }
        return "#" + part(c.r) + part(c.g) + part(c.b)
    }
    function take(c) {
        if (c.hsvHue >= 0)
            hue = c.hsvHue
        saturation = c.hsvSaturation
        value = c.hsvValue
    }
    function open() {
        keyboardOpened = button.visualFocus
        take(empty ? FluentColors.accent : color)
        hexBox.text = hexOf(working)
        flyout.open()
    }
    function accept() {
        if (hexBox.activeFocus)
            applyHex()
        const picked = working
        flyout.close()
        color = picked
        colorConfirmed(picked)
    }
    // The hex box's text as the working colour, when it is a whole one.
    function applyHex() {
        const text = hexBox.text.trim()
        const match = /^#?([0-9A-Fa-f]{6})$/.exec(text)
        if (match)
            take(Qt.color("#" + match[1]))
    }
    function showHex() {
        if (!hexBox.activeFocus)
            hexBox.text = hexOf(working)
    }

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    T.Button {
        id: button
        width: root.width
        height: root.height
        implicitWidth: 72
        implicitHeight: 32
        focus: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: root.empty ? qsTr("No colour") : root.hexOf(root.color)
        onClicked: root.open()
        Keys.onReturnPressed: root.open()
        Keys.onEnterPressed: root.open()

        contentItem: Item {
            Rectangle {
                objectName: "Swatch"
                x: 6
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 36
                height: 20
                radius: 2
                color: root.empty ? "transparent" : root.color
                border.width: 1
                border.color: FluentColors.controlBorder
                clip: true
                Rectangle {
                    // The empty swatch is crossed out.
                    visible: root.empty
                    anchors.centerIn: parent
                    width: Math.sqrt(parent.width * parent.width + parent.height * parent.height)
                    height: 1
                    rotation: -Math.atan2(parent.height, parent.width) * 180 / Math.PI
                    color: FluentColors.textSecondary
                }
            }
            SymbolIcon {
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                symbol: "ChevronDown"
                size: 12
                color: root.enabled ? FluentColors.textSecondary : FluentColors.textDisabled
            }
        }

        background: ControlBackground {
            fill: button.down || flyout.visible ? FluentColors.controlPressed
                                                : button.hovered ? FluentColors.controlHover : FluentColors.control
            focusRing: button.visualFocus
            opacity: root.enabled ? 1 : 0.5
        }
    }

    T.Popup {
        id: flyout
        parent: button
        x: 0
        y: button.height + 4
        width: 296
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        margins: 8
        padding: 12
        focus: true
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
        onOpened: spectrum.forceActiveFocus(Qt.TabFocusReason)
        onClosed: button.forceActiveFocus(Qt.PopupFocusReason)

        // The flyout's one child, which its content item takes the size of (a content item of its own would be
        // made at once rather than deferred, for the ids inside).
        Column {
            width: parent.width
            spacing: 12
            Keys.onReturnPressed: root.accept()
            Keys.onEnterPressed: root.accept()

            ColorSpectrum {
                id: spectrum
                objectName: "Spectrum"
                width: parent.width
                hue: root.hue
                saturation: root.saturation
                value: root.value
                showFocus: root.keyboardOpened
                onMoved: {
                    root.saturation = saturation
                    root.value = value
                    root.showHex()
                }
            }

            T.Slider {
                id: hueSlider
                objectName: "HueSlider"
                width: parent.width
                implicitHeight: 24
                from: 0
                to: 1
                stepSize: 1 / 360
                value: root.hue
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Slider
                Accessible.name: qsTr("Hue")
                onMoved: {
                    root.hue = value
                    root.showHex()
                }

                background: Rectangle {
                    y: (hueSlider.height - height) / 2
                    width: hueSlider.width
                    height: 12
                    radius: 6
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0 / 6; color: "#FF0000" }
                        GradientStop { position: 1 / 6; color: "#FFFF00" }
                        GradientStop { position: 2 / 6; color: "#00FF00" }
                        GradientStop { position: 3 / 6; color: "#00FFFF" }
                        GradientStop { position: 4 / 6; color: "#0000FF" }
                        GradientStop { position: 5 / 6; color: "#FF00FF" }
                        GradientStop { position: 6 / 6; color: "#FF0000" }
                    }
                    Rectangle {
                        // Keyboard focus ring
                        anchors.fill: parent
                        anchors.margins: -3
                        radius: height / 2
                        color: "transparent"
                        border.width: 2
                        border.color: FluentColors.text
                        visible: hueSlider.visualFocus
                    }
                }
                handle: Rectangle {
                    x: hueSlider.visualPosition * (hueSlider.width - width)
                    y: (hueSlider.height - height) / 2
                    width: 20
                    height: 20
                    radius: 10
                    color: Qt.hsva(root.hue, 1, 1, 1)
                    border.width: 3
                    border.color: "white"
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -1
                        radius: width / 2
                        color: "transparent"
                        border.width: 1
                        border.color: Qt.rgba(0, 0, 0, 0.4)
                    }
                }
            }

            Row {
                spacing: 12
                Rectangle {
                    objectName: "Preview"
                    width: 48
                    height: 32
                    radius: FluentColors.controlRadius
                    color: root.working
                    border.width: 1
                    border.color: FluentColors.controlBorder
                }
                TextBox {
                    id: hexBox
                    objectName: "HexBox"
                    width: flyout.availableWidth - 60
                    maximumLength: 7
                    placeholderText: "#RRGGBB"
                    Accessible.name: qsTr("Hex colour")
                    validator: RegularExpressionValidator { regularExpression: /#?[0-9A-Fa-f]{0,6}/ }
                    onTextEdited: root.applyHex()
                    // An unfinished entry gives way to the colour shown.
                    onEditingFinished: text = root.hexOf(root.working)
                }
            }

            Row {
                spacing: 8
                FluentButton {
                    objectName: "OkButton"
                    width: (flyout.availableWidth - 8) / 2
                    accent: true
                    text: qsTr("OK")
                    onClicked: root.accept()
                }
                FluentButton {
                    objectName: "CancelButton"
                    width: (flyout.availableWidth - 8) / 2
                    text: qsTr("Cancel")
                    onClicked: flyout.close()
                    Keys.onReturnPressed: flyout.close()
                    Keys.onEnterPressed: flyout.close()
                }
            }
        }

        background: Item {
            FluentShadow {
                anchors.fill: parent
                radius: FluentColors.overlayRadius
                depth: 10
                drop: 3
                strength: 0.18
            }
            Rectangle {
                anchors.fill: parent
                radius: FluentColors.overlayRadius
                color: FluentColors.flyout
                border.width: 1
                border.color: FluentColors.surfaceStroke
            }
        }

        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 83 }
        }
        exit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 83 }
        }
    }
}
