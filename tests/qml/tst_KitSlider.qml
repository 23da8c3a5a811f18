// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Chimora

Item {
    width: 400
    height: 200

    Slider { id: slider; width: 200; from: 0; to: 100; stepSize: 5 }
    SignalSpy { id: moved; target: slider; signalName: "moved" }

    TestCase {
        name: "KitSlider"
        when: windowShown

        function init() {
            slider.value = 50
            moved.clear()
        }

        function test_keys_step_the_value() {
            const cases = [
                ["right", Qt.Key_Right, 55], ["up", Qt.Key_Up, 55], ["left", Qt.Key_Left, 45],
                ["down", Qt.Key_Down, 45], ["home", Qt.Key_Home, 0], ["end", Qt.Key_End, 100],
                ["page up", Qt.Key_PageUp, 100], ["page down", Qt.Key_PageDown, 0]
            ]
            for (const [name, key, expected] of cases) {
                slider.value = 50
                moved.clear()
                slider.forceActiveFocus()
                keyClick(key)
                compare(slider.value, expected, name)
                compare(moved.count, 1, name)
            }
        }

        function test_keys_stop_at_the_ends() {
            slider.value = 100
            slider.forceActiveFocus()
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_End)
            compare(slider.value, 100)
            compare(moved.count, 0)
        }

        function test_dragging_moves_the_value_live() {
            mousePress(slider, slider.handle.x + 10, slider.height / 2)
            mouseMove(slider, slider.width - 1, slider.height / 2)
            compare(slider.value, 100)
            verify(moved.count > 0)
            mouseRelease(slider, slider.width - 1, slider.height / 2)
        }
    }
}
