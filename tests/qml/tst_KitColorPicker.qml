// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Chimora

Item {
    width: 500
    height: 600

    ColorPicker { id: picker; x: 20; y: 20; color: "#6A5ACD" }
    SignalSpy { id: confirmed; target: picker; signalName: "colorConfirmed" }

    TestCase {
        name: "KitColorPicker"
        when: windowShown

        function init() {
            picker.color = "#6A5ACD"
            confirmed.clear()
        }

        function part(name) {
            return findChild(picker.flyout.contentItem, name)
        }

        function openByKey() {
            picker.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryCompare(picker.flyout, "opened", true)
        }

        function typeHex(text) {
            const box = part("HexBox")
            box.forceActiveFocus()
            box.selectAll()
            for (const c of text)
                keyClick(c)
        }

        function test_the_flyout_starts_at_the_colour() {
            openByKey()
            compare(part("HexBox").text, "#6A5ACD")
            verify(part("Spectrum").activeFocus)
            keyClick(Qt.Key_Escape)
            tryCompare(picker.flyout, "visible", false)
        }

        function test_ok_and_enter_write_the_hex_typed() {
            const cases = [["ok", () => mouseClick(part("OkButton"))], ["enter", () => keyClick(Qt.Key_Return)]]
            for (const [name, accept] of cases) {
                picker.color = "#6A5ACD"
                confirmed.clear()
                openByKey()
                typeHex("#12ab3c")
                compare(picker.color, "#6a5acd", name)
                accept()
                tryCompare(picker.flyout, "visible", false)
                compare(picker.color, "#12ab3c", name)
                compare(confirmed.count, 1, name)
                compare(confirmed.signalArguments[0][0], "#12ab3c", name)
            }
        }

        function test_cancelling_writes_nothing() {
            const cases = [
                ["cancel", () => mouseClick(part("CancelButton"))],
                ["escape", () => keyClick(Qt.Key_Escape)],
                ["click outside", () => mouseClick(picker.parent, 490, 590)]
            ]
            for (const [name, cancel] of cases) {
                openByKey()
                typeHex("00FF00")
                compare(part("Preview").color, "#00ff00", name)
                cancel()
                tryCompare(picker.flyout, "visible", false)
                compare(picker.color, "#6a5acd", name)
                compare(confirmed.count, 0, name)
            }
        }

        function test_the_field_and_the_hue_slider_change_the_colour_from_the_keyboard() {
            picker.color = "#FF0000"
            openByKey()
            keyClick(Qt.Key_Down, Qt.ShiftModifier) // value 0.9
            compare(part("HexBox").text, "#E60000")
            keyClick(Qt.Key_Tab)
            verify(part("HueSlider").activeFocus)
            for (let i = 0; i < 120; ++i)
                keyClick(Qt.Key_Right)
            compare(part("HexBox").text, "#00E600")
            keyClick(Qt.Key_Return)
            tryCompare(picker.flyout, "visible", false)
            compare(picker.color, "#00e600")
        }

        function test_a_half_typed_hex_keeps_the_colour_shown() {
            openByKey()
            typeHex("#12")
            compare(part("Preview").color, "#6a5acd")
            keyClick(Qt.Key_Tab)
            compare(part("HexBox").text, "#6A5ACD")
            mouseClick(part("OkButton"))
            tryCompare(picker.flyout, "visible", false)
            compare(picker.color, "#6a5acd")
        }

        function test_no_colour_shows_an_empty_swatch() {
            picker.color = "transparent"
            verify(picker.empty)
            compare(picker.button.Accessible.name, "No colour")
            picker.color = "#6A5ACD"
            verify(!picker.empty)
            compare(picker.button.Accessible.name, "#6A5ACD")
        }
    }
}
