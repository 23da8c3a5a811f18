// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Chimora

Item {
    id: root
    width: 900
    height: 600

    // The list model's stand-in: the same role names as the program's, one enabled weekday alert and one
    // disabled alert outside its window whose sound file is missing.
    ListModel {
        id: alerts
        function row(id, title, enabled, running, missing, days) {
            return {
                Id: id, Title: title, FormattedTimePeriod: "8:00 AM - 5:00 PM", FormattedInterval: "every 15 minutes",
                IsEnabled: enabled, IsAlertRunning: running, HasMissingAlertAudioFile: missing,
                MissingAudioFileMessage: "Sound file missing", NextAlert: "Next alert at 10:15 AM",
                NextReminder: "", AlertOpacity: enabled ? 1 : 0.5,
                SundayOpacity: days[0], MondayOpacity: days[1], TuesdayOpacity: days[2], WednesdayOpacity: days[3],
                ThursdayOpacity: days[4], FridayOpacity: days[5], SaturdayOpacity: days[6]
            }
        }
        function reset() {
            clear()
            append(row("a1", "Stretch", true, true, false, [0.15, 1, 1, 1, 1, 1, 0.15]))
            append(row("a2", "Water", false, false, true, [1, 1, 1, 1, 1, 1, 1]))
        }
    }

    // The view model's stand-in records each command it is given.
    property var calls: []
    function viewModel(hasAlerts, damagedFileCopy) {
        return {
            Alerts: alerts,
            HasAlerts: hasAlerts,
            DamagedFileCopy: damagedFileCopy || "",
            OpenDataFolder: () => root.calls.push("OpenDataFolder"),
            DismissDamagedFile: () => root.calls.push("DismissDamagedFile"),
            AddNewAlert: () => root.calls.push("AddNewAlert"),
            ToggleEnabled: id => root.calls.push("ToggleEnabled " + id),
            EditAlert: id => root.calls.push("EditAlert " + id),
            DeleteAlert: id => root.calls.push("DeleteAlert " + id)
        }
    }

    HomePage {
        id: page
        anchors.fill: parent
    }

    Component {
        id: homePage
        HomePage {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "HomePage"
        when: windowShown

        function init() {
            root.calls = []
            alerts.reset()
            page.viewModel = root.viewModel(true)
        }

        function cleanup() {
            for (let i = 0; i < alerts.count; ++i) {
                const menu = findChild(card(i), "AlertMenu")
                if (menu && menu.visible) {
                    menu.close()
                    tryCompare(menu, "visible", false)
                }
            }
        }

        function card(index) {
            const list = findChild(page, "AlertRepeater")
            list.forceLayout()
            return list.itemAtIndex(index)
        }

        // A card's menu is made when it first opens.
        function openMenu(index) {
            mouseClick(findChild(card(index), "MenuButton"))
            const menu = findChild(card(index), "AlertMenu")
            verify(menu, "the menu is made on its first open")
            tryCompare(menu, "opened", true)
            return menu
        }

        // The list, its button and the cards' menus are made when first needed, and the same once made.
        function test_what_is_not_shown_yet_is_not_made() {
            const cases = [
                { hasAlerts: false, made: ["EmptyState", "CreateFirstAlertButton"], notMade: ["Header", "AlertScroller"] },
                { hasAlerts: true, made: ["Header", "CreateAlertButton", "AlertScroller"], notMade: [] }
            ]
            for (const c of cases) {
                const fresh = createTemporaryObject(homePage, root, { viewModel: root.viewModel(c.hasAlerts) })
                for (const name of c.made)
                    verify(findChild(fresh, name), name + " made with HasAlerts " + c.hasAlerts)
                for (const name of c.notMade)
                    verify(!findChild(fresh, name), name + " not made with HasAlerts " + c.hasAlerts)
                if (!c.hasAlerts)
                    continue
                const list = findChild(fresh, "AlertRepeater")
                list.forceLayout()
                compare(list.count, 2)
                for (let i = 0; i < list.count; ++i)
                    verify(!findChild(list.itemAtIndex(i), "AlertMenu"), "no menu before the first open of card " + i)
            }
        }

        function test_each_state_shows_only_its_own_parts() {
            const cases = [
                { hasAlerts: false, visible: ["EmptyState", "CreateFirstAlertButton"], hidden: ["Header", "AlertScroller"] },
                { hasAlerts: true, visible: ["Header", "CreateAlertButton", "AlertScroller"], hidden: ["EmptyState"] }
            ]
            for (const c of cases) {
                page.viewModel = root.viewModel(c.hasAlerts)
                for (const name of c.visible)
                    verify(findChild(page, name).visible, name + " shown with HasAlerts " + c.hasAlerts)
                for (const name of c.hidden)
                    verify(!findChild(page, name).visible, name + " hidden with HasAlerts " + c.hasAlerts)
            }
            compare(findChild(page, "AlertRepeater").count, 2)
            compare(findChild(card(0), "Title").text, "Stretch")
        }

        function test_both_create_buttons_add_an_alert() {
            const cases = [[false, "CreateFirstAlertButton"], [true, "CreateAlertButton"]]
            for (const [hasAlerts, name] of cases) {
                root.calls = []
                page.viewModel = root.viewModel(hasAlerts)
                const button = findChild(page, name)
                waitForRendering(button)
                mouseClick(button)
                compare(root.calls, ["AddNewAlert"], name)
            }
        }

        function test_the_menu_offers_the_switch_the_alert_needs() {
            const cases = [[0, "DisableItem", "EnableItem"], [1, "EnableItem", "DisableItem"]]
            for (const [index, shown, hidden] of cases) {
                const menu = openMenu(index)
                verify(findChild(menu.contentItem, shown).visible, shown)
                verify(!findChild(menu.contentItem, hidden).visible, hidden)
                compare(findChild(menu.contentItem, hidden).height, 0)
                menu.close()
                tryCompare(menu, "visible", false)
            }
        }

        function test_menu_entries_call_the_model_with_the_alert_id() {
            const cases = [[0, "DisableItem", "ToggleEnabled a1"], [1, "EnableItem", "ToggleEnabled a2"],
                           [1, "EditItem", "EditAlert a2"], [0, "DeleteItem", "DeleteAlert a1"]]
            for (const [index, item, call] of cases) {
                root.calls = []
                const menu = openMenu(index)
                const entry = findChild(menu.contentItem, item)
                waitForRendering(entry)
                mouseClick(entry)
                compare(root.calls, [call], item)
                tryCompare(menu, "visible", false)
            }
        }

        function test_unselected_days_are_faded() {
            const expected = { Sunday: 0.15, Monday: 1, Tuesday: 1, Wednesday: 1, Thursday: 1, Friday: 1, Saturday: 0.15 }
            const days = findChild(card(0), "DayList")
            for (const day in expected)
                compare(findChild(days, day).opacity, expected[day], day)
        }

        function test_the_running_line_follows_the_row() {
            // Outside its window an alert shows no next times, even with its sound missing.
            verify(!findChild(card(1), "RunningLine").visible)
            verify(findChild(card(0), "RunningLine").visible)
            verify(!findChild(card(0), "MissingSound").visible)

            // A replaced row is read again: the new next time, the warning, the faded card.
            alerts.setProperty(0, "NextAlert", "Next alert at 10:30 AM")
            alerts.setProperty(0, "HasMissingAlertAudioFile", true)
            alerts.setProperty(0, "AlertOpacity", 0.5)
            compare(findChild(card(0), "NextAlert").text, "Next alert at 10:30 AM")
            verify(findChild(card(0), "MissingSound").visible)
            compare(card(0).opacity, 0.5)

            alerts.setProperty(1, "IsAlertRunning", true)
            verify(findChild(card(1), "RunningLine").visible)
        }

        function test_the_menu_works_from_the_keyboard() {
            const button = findChild(card(0), "MenuButton")
            let menu = null
            for (const key of [Qt.Key_Return, Qt.Key_Space]) {
                button.forceActiveFocus(Qt.TabFocusReason)
                keyClick(key)
                menu = findChild(card(0), "AlertMenu")
                verify(menu, "the menu is made when a key first opens it")
                tryCompare(menu, "opened", true)
                keyClick(Qt.Key_Escape)
                tryCompare(menu, "visible", false)
                tryVerify(() => button.activeFocus, 1000, "focus back on the button")
            }
            compare(root.calls, [])

            // Down from the first entry skips the hidden switch and the separator; Enter runs the entry.
            button.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            tryCompare(menu, "opened", true)
            tryVerify(() => findChild(menu.contentItem, "DisableItem").activeFocus)
            keyClick(Qt.Key_Down)
            verify(findChild(menu.contentItem, "EditItem").activeFocus)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Return)
            tryCompare(menu, "visible", false)
            compare(root.calls, ["EditAlert a1"])

            // Opened by the mouse, Down and Up start from the first and the last shown entry.
            const cases = [[0, [Qt.Key_Down], "DisableItem"], [1, [Qt.Key_Down], "EnableItem"],
                           [1, [Qt.Key_Up], "DeleteItem"], [0, [Qt.Key_Down, Qt.Key_Down], "EditItem"],
                           [0, [Qt.Key_Up, Qt.Key_Up], "EditItem"]]
            for (const [index, keys, expected] of cases) {
                const opened = openMenu(index)
                for (const key of keys)
                    keyClick(key)
                verify(findChild(opened.contentItem, expected).activeFocus, expected)
                keyClick(Qt.Key_Escape)
                tryCompare(opened, "visible", false)
            }
        }
    
        // An alerts.json that could not be read is told above the list or the placeholder, with its copy's name;
        // the bar's buttons show the data folder and close it. Without a damaged file nothing moves.
        function test_a_damaged_file_is_told_above_the_list_or_the_placeholder() {
            const copy = "alerts.json.unreadable-20261217-141500"
            const cases = [{ hasAlerts: false, below: "EmptyState" }, { hasAlerts: true, below: "Header" }]
            for (const c of cases) {
                const fresh = createTemporaryObject(homePage, root, { viewModel: root.viewModel(c.hasAlerts, copy) })
                const bar = findChild(fresh, "DamagedFileBar")
                verify(bar.visible, "the bar shows with HasAlerts " + c.hasAlerts)
                compare(findChild(fresh, "DamagedFileText").text,
                        "alerts.json could not be read. A copy was kept as alerts.json.unreadable-20261217-141500.")
                const below = findChild(fresh, c.below)
                const belowTop = below.mapToItem(fresh, 0, 0).y
                verify(belowTop >= bar.mapToItem(fresh, 0, bar.height).y, c.below + " is under the bar")
                waitForRendering(bar)
                root.calls = []
                mouseClick(findChild(fresh, "OpenDataFolderButton"))
                mouseClick(findChild(fresh, "CloseDamagedFileBarButton"))
                compare(root.calls, ["OpenDataFolder", "DismissDamagedFile"])

                const plain = createTemporaryObject(homePage, root, { viewModel: root.viewModel(c.hasAlerts) })
                verify(!findChild(plain, "DamagedFileBar").visible, "no bar without a damaged file")
                compare(findChild(plain, c.below).mapToItem(plain, 0, 0).y, belowTop - bar.height,
                        c.below + " moves up by the bar's height")
            }
        }
    }
}
