// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Chimora

Item {
    width: 800
    height: 600

    NavigationModel {
        id: entries
        NavigationEntry { id: home; tag: "HomePage"; title: "Alerts"; glyph: "AlertUrgent"; badgeName: "Count" }
        NavigationEntry { tag: "HelpPage"; title: "Help"; isFooter: true; isVisible: false }
        NavigationEntry { tag: "About"; title: "About"; isFooter: true }
        NavigationEntry { id: settingsEntry; tag: "Prefs"; isSettings: true }
    }

    NavigationView {
        id: nav
        anchors.fill: parent
        model: entries
        Component.onCompleted: selectTag("HomePage")
    }

    TestCase {
        name: "NavigationModel"
        when: windowShown

        function test_items_are_built_from_the_entries_in_their_sections() {
            compare(nav.selectedItem.tag, "HomePage", "selected before its item was made")
            const cases = [["HomePage", true], ["HelpPage", false], ["About", true]]
            for (const [tag, shown] of cases) {
                const item = nav.itemForTag(tag)
                verify(item, tag)
                compare(item.visible, shown, tag)
            }
            compare(nav.itemForTag("HomePage").symbol, "AlertUrgent")
            verify(nav.itemForTag("About").mapToItem(nav, 0, 0).y > nav.height / 2, "a footer entry sits at the bottom")
            compare(nav.itemForTag("Prefs"), nav.settingsItem, "the settings entry is the pane's own item")
        }

        function test_a_changed_entry_changes_its_item() {
            const item = nav.itemForTag("HomePage")
            verify(!findChild(item, "Count").visible)
            home.badgeValue = 4
            home.badgeVisible = true
            verify(findChild(item, "Count").visible)
            compare(findChild(item, "Count").value, 4)
            settingsEntry.badgeVisible = true
            verify(nav.settingsItem.badgeVisible)
            settingsEntry.badgeVisible = false
            home.badgeVisible = false
        }

        function test_down_skips_hidden_entries_and_selection_by_tag_reaches_them() {
            nav.itemForTag("HomePage").forceActiveFocus()
            keyClick(Qt.Key_Down)
            verify(nav.itemForTag("About").activeFocus)
            keyClick(Qt.Key_Down)
            verify(nav.settingsItem.activeFocus)
            nav.selectTag("HelpPage")
            compare(nav.selectedItem.tag, "HelpPage")
            nav.selectTag("HomePage")
        }
    }
}
