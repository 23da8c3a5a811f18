// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Chimora

Item {
    width: 400
    height: 600

    Column {
        spacing: 8
        ComboBox {
            id: plain
            width: 200
            model: ["Light", "Dark", "System"]
        }
        ComboBox {
            id: sounds
            width: 200
            textRole: "name"
            valueRole: "file"
            model: ListModel {
                ListElement { name: "Bell"; file: "bell.wav" }
                ListElement { name: "Chime"; file: "chime.wav" }
            }
            itemTemplate: Component {
                Text { objectName: "SoundEntry"; text: itemIndex + ":" + itemData.name; color: FluentColors.text }
            }
        }
        ComboBox {
            id: colours
            width: 200
            model: [{ "label": "Red", "hex": "#FF0000" }, { "label": "Blue", "hex": "#0000FF" }]
            textRole: "label"
            itemTemplate: Component {
                // A root that declares the names receives them as properties.
                Text {
                    property var itemData
                    property int itemIndex
                    objectName: "ColourEntry"
                    text: itemData.hex
                }
            }
        }
        ComboBox {
            id: longList
            width: 200
            model: 40
        }
    }

    SignalSpy { id: activated; signalName: "activated" }

    TestCase {
        name: "KitComboBox"
        when: windowShown

        function init() {
            plain.currentIndex = 0
            sounds.currentIndex = 0
            colours.currentIndex = 0
            activated.clear()
            activated.target = plain
        }

        function test_up_and_down_change_the_entry_while_closed() {
            plain.forceActiveFocus()
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(plain.currentIndex, 2)
            compare(plain.displayText, "System")
            keyClick(Qt.Key_Down)
            compare(plain.currentIndex, 2)
            keyClick(Qt.Key_Up)
            compare(plain.currentIndex, 1)
            compare(activated.count, 3)
            verify(!plain.popup.visible)
        }

        function test_keys_open_the_list_and_enter_picks_the_highlighted_entry() {
            const openers = [["space", Qt.Key_Space, 0], ["enter", Qt.Key_Return, 0], ["alt down", Qt.Key_Down, Qt.AltModifier]]
            for (const [name, key, modifiers] of openers) {
                plain.currentIndex = 0
                activated.clear()
                plain.forceActiveFocus()
                keyClick(key, modifiers)
                tryCompare(plain.popup, "opened", true)
                compare(plain.currentIndex, 0, name)
                keyClick(Qt.Key_Down)
                compare(plain.currentIndex, 0, name)
                keyClick(Qt.Key_Return)
                tryCompare(plain.popup, "visible", false)
                compare(plain.currentIndex, 1, name)
                compare(activated.count, 1, name)
                verify(plain.activeFocus, name)
            }
        }

        function test_escape_closes_the_list_and_keeps_the_entry() {
            plain.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryCompare(plain.popup, "opened", true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Escape)
            tryCompare(plain.popup, "visible", false)
            compare(plain.currentIndex, 0)
            compare(activated.count, 0)
        }

        function test_clicking_an_entry_picks_it() {
            mouseClick(plain)
            tryCompare(plain.popup, "opened", true)
            const entry = plain.popup.contentItem.itemAtIndex(2)
            mouseClick(entry)
            tryCompare(plain.popup, "visible", false)
            compare(plain.currentIndex, 2)
            compare(activated.count, 1)
        }

        function test_item_template_draws_the_closed_box_and_the_list() {
            const closed = findChild(sounds.contentItem, "SoundEntry")
            verify(closed)
            compare(closed.text, "0:Bell")
            activated.target = sounds
            sounds.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(closed.text, "1:Chime")
            compare(sounds.currentValue, "chime.wav")
            compare(activated.count, 1)
            keyClick(Qt.Key_Space)
            tryCompare(sounds.popup, "opened", true)
            compare(findChild(sounds.popup.contentItem.itemAtIndex(0), "SoundEntry").text, "0:Bell")
            keyClick(Qt.Key_Escape)
            tryCompare(sounds.popup, "visible", false)
        }

        function test_item_template_root_may_declare_the_entry_properties() {
            const closed = findChild(colours.contentItem, "ColourEntry")
            compare(closed.text, "#FF0000")
            colours.currentIndex = 1
            compare(findChild(colours.contentItem, "ColourEntry").text, "#0000FF")
        }

        function test_a_long_list_scrolls_to_the_highlighted_entry() {
            longList.currentIndex = 35
            longList.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryCompare(longList.popup, "opened", true)
            const list = longList.popup.contentItem
            verify(longList.popup.height < list.contentHeight)
            verify(list.contentY > 0)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryCompare(longList.popup, "visible", false)
            compare(longList.currentIndex, 36)
        }

        function test_the_wheel_scrolls_the_open_list() {
            longList.currentIndex = 0
            longList.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryCompare(longList.popup, "opened", true)
            const list = longList.popup.contentItem
            const before = list.contentY
            mouseWheel(list, list.width / 2, list.height / 2, 0, -120)
            tryVerify(() => list.contentY > before, 2000, "scrolled from " + before + " to " + list.contentY)
            verify(longList.popup.visible)
            keyClick(Qt.Key_Escape)
            tryCompare(longList.popup, "visible", false)
        }
    }
}
