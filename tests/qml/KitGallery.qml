// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import QtTest
import Chimora

// Not part of the suite: draws every kit control, closed and open, in light and dark, to PNGs for a look.
// Run: qml_tests -input tests/qml/KitGallery.qml (QT_QPA_PLATFORM=offscreen); the pictures go to /tmp/kit-gallery.
T.Control {
    id: root
    width: 720
    height: 880
    font.family: "Inter"

    Rectangle {
        anchors.fill: parent
        color: FluentColors.windowBackground
    }

    Grid {
        x: 24
        y: 24
        columns: 2
        columnSpacing: 32
        rowSpacing: 16

        TextBox { id: emptyBox; width: 240; placeholderText: "Alert title" }
        TextBox { id: typedBox; width: 240; text: "Stretch break" }
        CheckBox { id: check1; text: "Repeat on weekends" }
        CheckBox { text: "Play a reminder"; checked: true }
        Slider { id: slider; width: 240; from: 0; to: 100; value: 40 }
        FluentButton { text: "Button" }
        ComboBox { id: combo; width: 240; model: ["Light", "Dark", "Use system setting"]; currentIndex: 1 }
        ComboBox {
            id: templated
            width: 240
            model: ["#6A5ACD", "#C42B1C", "#0F7B0F"]
            itemTemplate: Component {
                Row {
                    spacing: 8
                    Rectangle { width: 16; height: 16; radius: 3; color: itemData; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: itemData; color: FluentColors.text; font.pixelSize: 14; font.family: "Inter"; anchors.verticalCenter: parent.verticalCenter }
                }
            }
        }
        TimePicker { id: time12; header: "Start time"; clockIdentifier: "12HourClock"; minutes: 13 * 60 + 5 }
        TimePicker { id: time24; header: "End time"; minutes: 7 * 60 + 30 }
        HyperlinkButton { text: "Send feedback" }
        Row {
            spacing: 16
            ColorPicker { id: colour; color: "#0F7B0F" }
            ColorPicker { color: "transparent" }
            CheckBox { text: "Off"; enabled: false }
        }
        SettingsCard {
            width: 300
            symbol: "Help"
            header: "Documentation"
            description: "Opens the web page"
            isClickable: true
            actionSymbol: "Open"
        }
        SettingsCard {
            width: 300
            symbol: "Moon"
            header: "App theme"
            ToggleSwitch {}
        }
    }

    TestCase {
        name: "KitGallery"
        when: windowShown

        function shoot(name) {
            wait(200)
            const target = root.Window.contentItem
            let saved = false
            target.grabToImage(result => { saved = result.saveToFile("/tmp/kit-gallery/" + name + ".png") })
            tryVerify(() => saved, 3000, name)
        }

        function test_gallery() {
            for (const [variant, tag] of [[1, "light"], [2, "dark"]]) {
                Theme.RequestedVariant = variant
                typedBox.forceActiveFocus()
                shoot(tag + "-closed")
                combo.forceActiveFocus(Qt.TabFocusReason)
                combo.popup.open()
                shoot(tag + "-combo-open")
                combo.popup.close()
                templated.popup.open()
                shoot(tag + "-template-open")
                templated.popup.close()
                slider.forceActiveFocus(Qt.TabFocusReason)
                check1.forceActiveFocus(Qt.TabFocusReason)
                shoot(tag + "-checkfocus")
                time12.open()
                shoot(tag + "-time12-open")
                time12.flyout.close()
                time24.open()
                shoot(tag + "-time24-open")
                time24.flyout.close()
                colour.open()
                shoot(tag + "-colour-open")
                colour.flyout.close()
            }
        }
    }
}
