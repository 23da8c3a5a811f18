// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Chimora

Item {
    width: 600
    height: 700

    Column {
        spacing: 8
        TextBox { id: textBox; width: 200 }
        CheckBox { id: checkBox; text: "Repeat" }
        Slider { id: slider; width: 200 }
        ComboBox { id: comboBox; width: 200; model: ["A", "B"] }
        TimePicker { id: timePicker }
        HyperlinkButton { id: link; text: "Help" }
        ColorPicker { id: colorPicker }
        SettingsCard { id: plainCard; width: 300; header: "Plain" }
        SettingsCard { id: card; width: 300; header: "Open"; isClickable: true }
    }

    TestCase {
        name: "KitTabOrder"
        when: windowShown

        function test_tab_visits_each_control_once_in_order_and_shift_tab_goes_back() {
            const stops = [["TextBox", textBox], ["CheckBox", checkBox], ["Slider", slider], ["ComboBox", comboBox],
                           ["TimePicker", timePicker.button], ["HyperlinkButton", link],
                           ["ColorPicker", colorPicker.button], ["SettingsCard", card.surface]]
            textBox.forceActiveFocus(Qt.TabFocusReason)
            for (let i = 1; i < stops.length; ++i) {
                keyClick(Qt.Key_Tab)
                verify(stops[i][1].activeFocus, stops[i][0])
            }
            for (let i = stops.length - 2; i >= 0; --i) {
                keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
                verify(stops[i][1].activeFocus, stops[i][0])
            }
        }

        function test_the_pickers_take_the_focus_for_their_button() {
            for (const [name, picker] of [["TimePicker", timePicker], ["ColorPicker", colorPicker]]) {
                picker.forceActiveFocus()
                verify(picker.button.activeFocus, name)
            }
        }
    }
}
