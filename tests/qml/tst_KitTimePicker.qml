// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Chimora

Item {
    width: 500
    height: 700

    Column {
        y: 300
        x: 20
        spacing: 16
        TimePicker { id: twelve; header: "Start time"; clockIdentifier: "12HourClock"; minutes: 13 * 60 + 5 }
        TimePicker { id: day; minutes: 7 * 60 + 30 }
    }

    SignalSpy { id: edited; signalName: "minutesEdited" }

    TestCase {
        name: "KitTimePicker"
        when: windowShown

        function init() {
            twelve.minutes = 13 * 60 + 5
            day.minutes = 7 * 60 + 30
            edited.clear()
            edited.target = twelve
        }

        function cellTexts(picker) {
            const texts = []
            const cells = picker.button.contentItem.children
            for (let i = 0; i < cells.length; ++i)
                if (cells[i].modelData !== undefined)
                    texts.push(cells[i].modelData)
            return texts
        }

        function openByKey(picker) {
            picker.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryCompare(picker.flyout, "opened", true)
        }

        function test_the_clock_sets_the_cells_and_columns() {
            const cases = [["12-hour", twelve, ["1", "05", "PM"], 3], ["24-hour", day, ["07", "30"], 2]]
            for (const [name, picker, cells, columns] of cases) {
                compare(cellTexts(picker), cells, name)
                picker.open()
                tryCompare(picker.flyout, "opened", true)
                compare(findChild(picker.flyout.contentItem, "PeriodColumn").visible, columns === 3, name)
                compare(findChild(picker.flyout.contentItem, "HourColumn").texts.length, columns === 3 ? 12 : 24, name)
                keyClick(Qt.Key_Escape)
                tryCompare(picker.flyout, "visible", false)
            }
        }

        function test_the_flyout_starts_at_the_time_and_accept_writes_it() {
            openByKey(twelve)
            const hours = findChild(twelve.flyout.contentItem, "HourColumn")
            verify(hours.activeFocus)
            compare(hours.texts[hours.currentIndex], "1")
            compare(findChild(twelve.flyout.contentItem, "MinuteColumn").currentIndex, 5)
            compare(findChild(twelve.flyout.contentItem, "PeriodColumn").currentIndex, 1)
            keyClick(Qt.Key_Up) // 12
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Down) // 06
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Up) // AM
            compare(twelve.minutes, 13 * 60 + 5)
            keyClick(Qt.Key_Return)
            tryCompare(twelve.flyout, "visible", false)
            compare(twelve.minutes, 6)
            compare(edited.count, 1)
            compare(edited.signalArguments[0][0], 6)
            compare(cellTexts(twelve), ["12", "06", "AM"])
            verify(twelve.button.activeFocus)
        }

        function test_hours_and_minutes_go_round() {
            edited.target = day
            day.minutes = 23 * 60 + 59
            openByKey(day)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Down)
            mouseClick(findChild(day.flyout.contentItem, "AcceptButton"))
            tryCompare(day.flyout, "visible", false)
            compare(day.minutes, 0)
            compare(edited.count, 1)
        }

        function test_dismissing_writes_nothing() {
            const dismissals = [
                ["escape", () => keyClick(Qt.Key_Escape)],
                ["cross", () => mouseClick(findChild(twelve.flyout.contentItem, "DismissButton"))],
                ["click outside", () => mouseClick(twelve.parent.parent, 490, 10)]
            ]
            for (const [name, dismiss] of dismissals) {
                openByKey(twelve)
                keyClick(Qt.Key_Down)
                keyClick(Qt.Key_Down)
                dismiss()
                tryCompare(twelve.flyout, "visible", false)
                compare(twelve.minutes, 13 * 60 + 5, name)
                compare(edited.count, 0, name)
                compare(cellTexts(twelve), ["1", "05", "PM"], name)
            }
        }

        function test_a_click_on_a_row_picks_it() {
            edited.target = day
            day.open()
            tryCompare(day.flyout, "opened", true)
            const minutes = findChild(day.flyout.contentItem, "MinuteColumn")
            // Two rows below the chosen one, in the middle of the seven rows shown.
            mouseClick(minutes, minutes.width / 2, minutes.rowHeight * 5.5)
            tryCompare(minutes, "currentIndex", 32)
            mouseClick(findChild(day.flyout.contentItem, "AcceptButton"))
            tryCompare(day.flyout, "visible", false)
            compare(day.minutes, 7 * 60 + 32)
        }
    }
}
