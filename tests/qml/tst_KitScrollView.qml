// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Chimora

// A scroll view keeps the control the keyboard walks to in view, and shows its bar while there is more to see.
Item {
    id: root
    width: 700
    height: 300

    ScrollView {
        id: scroller
        width: 400
        height: 300
        contentWidth: availableWidth
        Column {
            width: scroller.availableWidth
            spacing: 40
            Repeater {
                id: rows
                model: 10
                ToggleSwitch { required property int index; objectName: "Switch" + index }
            }
        }
    }

    ScrollView {
        id: fitting
        x: 450
        width: 200
        height: 300
        Column { FluentButton { text: "Only" } }
    }

    SignalSpy { id: lastToggles; signalName: "toggled" }

    TestCase {
        name: "KitScrollView"
        when: windowShown

        function flick() {
            return scroller.contentItem
        }

        function inView(item) {
            const top = item.mapToItem(scroller, 0, 0).y
            return top >= 0 && top + item.height <= scroller.height
        }

        function test_tab_and_backtab_scroll_each_control_into_view() {
            flick().contentY = 0
            rows.itemAt(0).forceActiveFocus(Qt.TabFocusReason)
            for (let i = 1; i < rows.count; ++i) {
                keyClick(Qt.Key_Tab)
                verify(rows.itemAt(i).activeFocus, "Switch" + i)
                verify(inView(rows.itemAt(i)), "Switch" + i + " in view")
            }
            verify(flick().contentY > 0, "the view scrolled down")
            // Space now switches the control the user sees.
            lastToggles.target = rows.itemAt(rows.count - 1)
            lastToggles.clear()
            keyClick(Qt.Key_Space)
            compare(lastToggles.count, 1)
            for (let i = rows.count - 2; i >= 0; --i) {
                keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
                verify(inView(rows.itemAt(i)), "Switch" + i + " in view on the way back")
            }
            compare(flick().contentY, 0)
        }

        // A control clicked where it shows in part stays put, so that the release lands on it too.
        function test_a_click_does_not_scroll() {
            flick().contentY = 0
            const partly = rows.itemAt(4)
            const y = partly.mapToItem(scroller, 0, 0).y
            verify(y < scroller.height && y + partly.height > scroller.height - 20, "partly shown: " + y)
            const checked = partly.checked
            mouseClick(partly, 10, scroller.height - y - 4)
            compare(flick().contentY, 0)
            compare(partly.checked, !checked, "the click switched it")
        }

        function test_the_bar_shows_while_there_is_more_to_see() {
            const thumb = findChild(scroller, "ScrollThumb")
            verify(thumb, "the bar's thumb")
            const bar = thumb.parent.parent
            mouseMove(root, 5, 5)
            verify(bar.visible)
            tryVerify(() => !bar.active && !bar.hovered && thumb.parent.opacity >= 0.6 - 0.01 && thumb.width >= 2,
                      5000, "a thin line at rest")
            const shortThumb = findChild(fitting, "ScrollThumb")
            verify(!shortThumb || !shortThumb.parent.parent.visible, "no bar without more to see")
        }
    }
}
