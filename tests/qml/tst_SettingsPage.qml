// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Chimora

Item {
    id: root
    width: 800
    height: 600

    // The model's stand-in: the program's property names, and a record of each command it is given.
    property var calls: []
    function viewModel(blurCapable) {
        return {
            AppThemes: ["System", "Light", "Dark"], CurrentAppTheme: "Light", EnableTransparency: false,
            UseManualBlur: true, CurrentAccentColor: "#102030", TwentyFourHourClock: false, HideWhenMinimized: true,
            StartMinimized: false, LaunchStartup: false, PreventSleep: true, IncludeSystemSounds: true,
            SupportsTransparency: true, IsManualBlurCapable: blurCapable, VersionText: "Version 1.0.4",
            HomeAddress: "https://example.com/", KeepRunningWhenClosed: true, UnreadableCopy: "",
            OpenDataFolder: () => root.calls.push("OpenDataFolder"),
            DismissUnreadableCopy: () => root.calls.push("DismissUnreadableCopy"),
            OnResetAccentColor: () => root.calls.push("OnResetAccentColor"),
            OpenDocumentation: () => root.calls.push("OpenDocumentation"),
            OpenFeedback: () => root.calls.push("OpenFeedback")
        }
    }

    SettingsPage {
        id: page
        anchors.fill: parent
        viewModel: root.viewModel(false)
    }

    TestCase {
        name: "SettingsPage"
        when: windowShown

        function init() {
            root.calls = []
            page.viewModel = root.viewModel(false)
        }

        function item(name) {
            const found = findChild(page, name)
            verify(found, name)
            return found
        }

        // Brings an item into view in the page's scroller and clicks its middle. The page may still be settling
        // (a page that just got shorter springs back), so the scroll is asked for until the item stays in view.
        function click(name) {
            const target = item(name)
            const flick = item("SettingsScroller").contentItem
            tryVerify(() => {
                const top = target.mapToItem(flick.contentItem, 0, 0).y
                flick.contentY = Math.max(0, Math.min(top - 40, flick.contentHeight - flick.height))
                const y = target.mapToItem(root, 0, target.height / 2).y
                return !flick.moving && y > 0 && y < root.height - 20
            }, 5000, name + " in view")
            waitForRendering(target)
            mouseClick(target)
        }

        // The cards from top to bottom, as the user sees them.
        function test_the_cards_in_order_with_their_texts() {
            const expected = [
                ["StylingHeader", "Styling"],
                ["AppThemeCard", "App Theme", "Change the current application theme.", "Theme"],
                ["TransparencyCard", "Transparency", "Use transparency effects.", "Theme"],
                ["AccentColorCard", "Accent Color", "Override the default accent color.", "Color"],
                ["ResetAccentColor", "Reset accent color"],
                ["SettingsHeader", "Settings"],
                ["TwentyFourHourClockCard", "24-Hour Clock", "Use 24-hour clock instead of AM/PM.", "Clock"],
                ["HideWhenMinimizedCard", "Hide Minimized", "Hide application from taskbar when minimized.", "Hide"],
                ["StartMinimizedCard", "Start Minimized", "Start the application minimized.", "Minimize"],
                ["LaunchStartupCard", "Open at Login", "Launch application at login.", "Person"],
                ["IncludeSystemSoundsCard", "System Sounds", "Include system sounds.", "Speaker"],
                ["KeepRunningWhenClosedCard", "Keep running when the window is closed",
                 "Closing the window leaves Chimora in the tray, sounding your alerts.", "AlertUrgent"],
                ["HelpHeader", "Help and support"],
                ["LaunchDocumentation", "Documentation", "Read the documentation.", "Help"],
                ["LaunchWebsiteBug", "Feedback", "Report a bug, get support, or request a new feature.", "Feedback"],
                ["AboutHeader", "About Chimora"],
                ["AboutExpander", "About", "", "Info"]
            ]
            let lastY = -1
            for (const [name, title, description, symbol] of expected) {
                const it = item(name)
                verify(it.visible, name + " shown")
                compare(it.header !== undefined ? it.header : it.text, title, name)
                if (description !== undefined) {
                    compare(it.description, description, name)
                    compare(it.symbol, symbol, name)
                }
                const y = it.mapToItem(item("SettingsScroller").contentItem.contentItem, 0, 0).y
                verify(y > lastY, name + " below the one before")
                lastY = y
            }
            for (const name of ["StylingHeader", "SettingsHeader", "HelpHeader", "AboutHeader"]) {
                compare(item(name).font.pixelSize, 18, name)
                compare(item(name).font.weight, 700, name)
            }
            // Help cards are clickable with the "open" glyph.
            for (const name of ["LaunchDocumentation", "LaunchWebsiteBug"]) {
                verify(item(name).isClickable, name)
                compare(item(name).actionSymbol, "Open", name)
            }
        }

        function test_hidden_cards() {
            verify(!item("PreventSleepCard").visible, "Prevent Sleep is never offered")
            verify(!item("BlurCard").visible, "no blur off GNOME and Cinnamon")
            page.viewModel = root.viewModel(true)
            verify(item("BlurCard").visible, "blur on GNOME and Cinnamon")
            compare(item("BlurCard").header, "Background Blur")
            compare(item("BlurCard").description, "Blur background using your wallpaper.")
        }

        function test_controls_show_the_model() {
            compare(item("AppThemeBox").currentIndex, 1)
            compare(item("AppThemeBox").width, 150)
            compare(item("TransparencySwitch").checked, false)
            compare(item("HideWhenMinimizedSwitch").checked, true)
            compare(item("IncludeSystemSoundsSwitch").checked, true)
            compare(item("TwentyFourHourClockSwitch").checked, false)
            compare(item("PickerButton").color, Qt.color("#102030"))
        }

        // A switch writes its own property of the model, and nothing else.
        function test_switches_write_their_property() {
            const cases = [["TwentyFourHourClockSwitch", "TwentyFourHourClock", true],
                           ["HideWhenMinimizedSwitch", "HideWhenMinimized", false],
                           ["StartMinimizedSwitch", "StartMinimized", true],
                           ["LaunchStartupSwitch", "LaunchStartup", true],
                           ["IncludeSystemSoundsSwitch", "IncludeSystemSounds", false],
                           ["KeepRunningWhenClosedSwitch", "KeepRunningWhenClosed", false],
                           ["TransparencySwitch", "EnableTransparency", true]]
            for (const [name, property, value] of cases) {
                const before = Object.assign({}, page.viewModel)
                click(name)
                compare(page.viewModel[property], value, name)
                for (const other in before)
                    if (other !== property && typeof before[other] !== "function")
                        compare(page.viewModel[other], before[other], name + " leaves " + other)
            }
        }

        function test_theme_box_and_picker_write_the_model() {
            item("AppThemeBox").activated(2)
            compare(page.viewModel.CurrentAppTheme, "Dark")
            item("PickerButton").colorConfirmed("#ff0000")
            compare(Qt.color(page.viewModel.CurrentAccentColor), Qt.color("#ff0000"))
        }

        function test_links_run_their_commands() {
            const cases = [["ResetAccentColor", "OnResetAccentColor"], ["LaunchDocumentation", "OpenDocumentation"],
                           ["LaunchWebsiteBug", "OpenFeedback"]]
            for (const [name, call] of cases) {
                root.calls = []
                click(name)
                compare(root.calls, [call], name)
            }
        }

        // A settings file that could not be read: the bar above the cards names the copy, opens the folder, and
        // asks to be closed; without one there is no bar.
        function test_unreadable_file_bar() {
            verify(!item("UnreadableSettingsBar").visible, "no bar while the file reads")
            const model = root.viewModel(false)
            model.UnreadableCopy = "settings.json.unreadable-20250603-120000"
            page.viewModel = model
            const bar = item("UnreadableSettingsBar")
            verify(bar.visible)
            compare(findChild(bar, "KeptCopyMessage").text,
                    "settings.json could not be read. A copy was kept as settings.json.unreadable-20250603-120000.")
            verify(bar.mapToItem(item("StylingHeader"), 0, 0).y < 0, "above the first section")
            for (const [name, call] of [["KeptCopyOpenFolder", "OpenDataFolder"], ["KeptCopyClose", "DismissUnreadableCopy"]]) {
                root.calls = []
                click(name)
                compare(root.calls, [call], name)
            }
        }

        function test_about_opens_to_the_version_and_notice() {
            verify(!item("VersionInfo").visible, "collapsed when the page opens")
            click("AboutExpander")
            tryVerify(() => item("VersionInfo").visible)
            compare(item("VersionInfo").text, "Version 1.0.4")
            const notice = item("LegalText").text
            for (const part of ["Chimora", "Brenwick", "MIT License", "Fluent System Icons", "Inter",
                                "SIL Open Font License", "https://example.com/"])
                verify(notice.indexOf(part) >= 0, part)
            item("AboutExpander").expanded = false
        }
    }
}
