// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Chimora

// On the settings page in the smallest window, Tab brings each control it reaches into view, so that Space
// switches the setting the user sees.
Item {
    id: root
    width: 752
    height: 500

    property var model: ({
        AppThemes: ["System", "Light", "Dark"], CurrentAppTheme: "Light", EnableTransparency: false,
        UseManualBlur: false, CurrentAccentColor: "#102030", TwentyFourHourClock: false, HideWhenMinimized: false,
        StartMinimized: false, LaunchStartup: false, PreventSleep: false, IncludeSystemSounds: true,
        SupportsTransparency: true, IsManualBlurCapable: false, VersionText: "Version 1.0.4", HomeAddress: "",
        OnResetAccentColor: () => {}, OpenDocumentation: () => {}, OpenFeedback: () => {}
    })

    SettingsPage {
        id: page
        anchors.fill: parent
        viewModel: root.model
    }

    TestCase {
        name: "SettingsTab"
        when: windowShown

        function test_tab_brings_each_control_into_view() {
            const scroller = findChild(page, "SettingsScroller")
            findChild(page, "AppThemeBox").forceActiveFocus(Qt.TabFocusReason)
            const target = findChild(page, "LaunchStartupSwitch")
            for (let i = 0; i < 20 && !target.activeFocus; ++i) {
                keyClick(Qt.Key_Tab)
                const item = root.Window.activeFocusItem
                const top = item.mapToItem(scroller, 0, 0).y
                verify(top >= 0 && top + item.height <= scroller.height, "Tab " + (i + 1) + " in view: " + top)
            }
            verify(target.activeFocus, "Tab reaches Open at Login")
            keyClick(Qt.Key_Space)
            verify(root.model.LaunchStartup, "Space switches it")
        }
    }
}
