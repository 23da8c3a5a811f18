// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Chimora

// Return and Enter press whatever button-like control has the focus, as Space does: once per press of the key.
Item {
    id: root
    width: 600
    height: 700

    Column {
        spacing: 8
        FluentButton { id: button; text: "Create Alert" }
        HyperlinkButton { id: link; text: "Help" }
        FlyoutButton { id: flyoutButton; text: "Accept"; symbol: "Checkmark" }
        CheckBox { id: checkBox; text: "Repeat" }
        ToggleSwitch { id: toggle }
        SettingsCard { id: card; width: 300; header: "Open"; isClickable: true }
        SettingsExpander { id: expander; width: 300; header: "About" }
        DropDownButton {
            id: dropDown
            symbol: "More"
            showChevron: false
            flyout: MenuFlyout {
                MenuFlyoutItem { id: entry; text: "Edit Alert" }
            }
        }
    }

    SignalSpy { id: buttonClicks; target: button; signalName: "clicked" }
    SignalSpy { id: linkClicks; target: link; signalName: "clicked" }
    SignalSpy { id: flyoutButtonClicks; target: flyoutButton; signalName: "clicked" }
    SignalSpy { id: checkBoxToggles; target: checkBox; signalName: "toggled" }
    SignalSpy { id: toggleToggles; target: toggle; signalName: "toggled" }
    SignalSpy { id: cardClicks; target: card; signalName: "clicked" }
    SignalSpy { id: entryTriggers; target: entry; signalName: "triggered" }

    TestCase {
        name: "KitKeys"
        when: windowShown

        // Each control, the item that takes the focus, and what one press shows.
        function cases() {
            return [
                { name: "FluentButton", focus: button, presses: () => buttonClicks.count },
                { name: "HyperlinkButton", focus: link, presses: () => linkClicks.count },
                { name: "FlyoutButton", focus: flyoutButton, presses: () => flyoutButtonClicks.count },
                { name: "CheckBox", focus: checkBox, presses: () => checkBoxToggles.count,
                  state: () => checkBox.checked },
                { name: "ToggleSwitch", focus: toggle, presses: () => toggleToggles.count,
                  state: () => toggle.checked },
                { name: "SettingsCard", focus: card.surface, presses: () => cardClicks.count },
                // Its header, the first of its rows, is the button.
                { name: "SettingsExpander", focus: expander.children[0], state: () => expander.expanded }
            ]
        }

        function test_return_and_enter_press_the_focused_control_once() {
            for (const key of [Qt.Key_Return, Qt.Key_Enter]) {
                for (const c of cases()) {
                    c.focus.forceActiveFocus(Qt.TabFocusReason)
                    verify(c.focus.activeFocus, c.name)
                    const before = c.presses ? c.presses() : 0
                    const stateBefore = c.state ? c.state() : undefined
                    keyClick(key)
                    if (c.presses)
                        compare(c.presses(), before + 1, c.name + " pressed once by " + key)
                    if (c.state)
                        compare(c.state(), !stateBefore, c.name + " switched by " + key)
                }
            }
        }

        function test_checkables_tell_their_new_state_by_toggled() {
            checkBox.checked = false
            checkBox.forceActiveFocus(Qt.TabFocusReason)
            checkBoxToggles.clear()
            keyClick(Qt.Key_Return)
            compare(checkBoxToggles.count, 1)
            verify(checkBox.checked, "checked before toggled is heard")
        }

        // A menu opened by Return runs its entry by Return and gives the focus back to its button.
        function test_a_menu_opens_and_runs_its_entry_by_return() {
            entryTriggers.clear()
            dropDown.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            tryCompare(dropDown.flyout, "opened", true)
            tryVerify(() => entry.activeFocus)
            keyClick(Qt.Key_Enter)
            compare(entryTriggers.count, 1)
            tryCompare(dropDown.flyout, "visible", false)
            tryVerify(() => dropDown.activeFocus)
        }
    }
}
