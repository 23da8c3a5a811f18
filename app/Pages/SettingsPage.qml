// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Chimora

// The settings: a scrolling column of cards whose controls are bound both ways to the page's model, which stores
// and applies each change at once. The page holds no state of its own.
Item {
    id: page
    // The page's model (SettingsViewModel), made with the page the first time it is shown; a test hands in its
    // own instead.
    property var viewModel: null
    readonly property bool ready: viewModel !== null

    Component {
        id: ownModel
        SettingsViewModel {}
    }
    Component.onCompleted: if (!viewModel) viewModel = ownModel.createObject(page)

    ScrollView {
        id: scroller
        objectName: "SettingsScroller"
        anchors.fill: parent
        padding: 20
        contentWidth: availableWidth

        ColumnLayout {
            id: column
            x: (scroller.availableWidth - width) / 2
            width: Math.min(scroller.availableWidth, FluentColors.pageMaxWidth)
            spacing: 8

            component SectionHeader: Text {
                Layout.topMargin: 20
                color: FluentColors.text
                font.pixelSize: 18
                font.weight: 700
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            SectionHeader {
                objectName: "StylingHeader"
                text: qsTr("Styling")
            }
            SettingsCard {
                objectName: "AppThemeCard"
                Layout.fillWidth: true
                symbol: "Theme"
                header: qsTr("App Theme")
                description: qsTr("Change the current application theme.")
                ComboBox {
                    objectName: "AppThemeBox"
                    width: 150
                    implicitWidth: 150
                    model: page.ready ? page.viewModel.AppThemes : []
                    currentIndex: page.ready ? page.viewModel.AppThemes.indexOf(page.viewModel.CurrentAppTheme) : -1
                    Accessible.name: qsTr("App Theme")
                    onActivated: index => page.viewModel.CurrentAppTheme = page.viewModel.AppThemes[index]
                }
            }
            SettingsCard {
                objectName: "TransparencyCard"
                Layout.fillWidth: true
                visible: page.ready && page.viewModel.SupportsTransparency
                symbol: "Theme"
                header: qsTr("Transparency")
                description: qsTr("Use transparency effects.")
                ToggleSwitch {
                    objectName: "TransparencySwitch"
                    checked: page.ready && page.viewModel.EnableTransparency
                    onToggled: page.viewModel.EnableTransparency = checked
                }
            }
            SettingsCard {
                objectName: "BlurCard"
                Layout.fillWidth: true
                visible: page.ready && page.viewModel.IsManualBlurCapable
                symbol: "Blur"
                header: qsTr("Background Blur")
                description: qsTr("Blur background using your wallpaper.")
                ToggleSwitch {
                    objectName: "BlurSwitch"
                    checked: page.ready && page.viewModel.UseManualBlur
                    onToggled: page.viewModel.UseManualBlur = checked
                }
            }
            SettingsCard {
                objectName: "AccentColorCard"
                Layout.fillWidth: true
                symbol: "Color"
                header: qsTr("Accent Color")
                description: qsTr("Override the default accent color.")
                ColorPicker {
                    id: pickerButton
                    objectName: "PickerButton"
                    color: page.ready ? page.viewModel.CurrentAccentColor : "transparent"
                    Accessible.name: qsTr("Accent Color")
                    // The picker writes its own colour on OK; it follows the model again afterwards (a reset
                    // shows the colour then in force).
                    onColorConfirmed: newColor => {
                        page.viewModel.CurrentAccentColor = newColor
                        color = Qt.binding(() => page.ready ? page.viewModel.CurrentAccentColor : "transparent")
                    }
                }
            }
            HyperlinkButton {
                objectName: "ResetAccentColor"
                Layout.alignment: Qt.AlignRight
                text: qsTr("Reset accent color")
                onClicked: page.viewModel.OnResetAccentColor()
            }

            SectionHeader {
                objectName: "SettingsHeader"
                text: qsTr("Settings")
            }
            Repeater {
                // Every plain switch: the card's name, its texts and glyph, and the model's property it shows.
                model: [
                    { name: "TwentyFourHourClock", header: qsTr("24-Hour Clock"),
                      description: qsTr("Use 24-hour clock instead of AM/PM."), symbol: "Clock", shown: true },
                    { name: "HideWhenMinimized", header: qsTr("Hide Minimized"),
                      description: qsTr("Hide application from taskbar when minimized."), symbol: "Hide",
                      shown: true },
                    { name: "StartMinimized", header: qsTr("Start Minimized"),
                      description: qsTr("Start the application minimized."), symbol: "Minimize", shown: true },
                    { name: "LaunchStartup", header: qsTr("Open at Login"),
                      description: qsTr("Launch application at login."), symbol: "Person", shown: true },
                    // Kept in the file and applied at start, but not offered here.
                    { name: "PreventSleep", header: qsTr("Prevent Sleep"),
                      description: qsTr("Prevent computer from sleeping."), symbol: "Moon", shown: false },
                    { name: "IncludeSystemSounds", header: qsTr("System Sounds"),
                      description: qsTr("Include system sounds."), symbol: "Speaker", shown: true }
                ]
                delegate: SettingsCard {
                    id: switchCard
                    required property var modelData
                    objectName: modelData.name + "Card"
                    Layout.fillWidth: true
                    visible: modelData.shown
                    symbol: modelData.symbol
                    header: modelData.header
                    description: modelData.description
                    ToggleSwitch {
                        objectName: switchCard.modelData.name + "Switch"
                        checked: page.ready && page.viewModel[switchCard.modelData.name] === true
                        Accessible.name: switchCard.modelData.header
                        onToggled: page.viewModel[switchCard.modelData.name] = checked
                    }
                }
            }

            SectionHeader {
                objectName: "HelpHeader"
                text: qsTr("Help and support")
            }
            SettingsCard {
                objectName: "LaunchDocumentation"
                Layout.fillWidth: true
                symbol: "Help"
                header: qsTr("Documentation")
                description: qsTr("Read the documentation.")
                isClickable: true
                actionSymbol: "Open"
                onClicked: page.viewModel.OpenDocumentation()
            }
            SettingsCard {
                objectName: "LaunchWebsiteBug"
                Layout.fillWidth: true
                symbol: "Feedback"
                header: qsTr("Feedback")
                description: qsTr("Report a bug, get support, or request a new feature.")
                isClickable: true
                actionSymbol: "Open"
                onClicked: page.viewModel.OpenFeedback()
            }

            SectionHeader {
                objectName: "AboutHeader"
                text: qsTr("About Chimora")
            }
            SettingsExpander {
                objectName: "AboutExpander"
                Layout.fillWidth: true
                symbol: "Info"
                header: qsTr("About")
                expanded: false

                Text {
                    objectName: "VersionInfo"
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    Layout.bottomMargin: 14
                    text: page.ready ? page.viewModel.VersionText : ""
                    color: FluentColors.text
                    font.pixelSize: 14
                }
                ColumnLayout {
                    objectName: "LegalNotice"
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    Layout.bottomMargin: 14
                    spacing: 4
                    Text {
                        text: qsTr("Legal notice")
                        color: FluentColors.text
                        font.pixelSize: 14
                    }
                    Text {
                        objectName: "LegalText"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        color: FluentColors.textSecondary
                        font.pixelSize: 12
                        text: qsTr("Chimora © 2026 Brenwick, released under the MIT License. Symbol glyphs: Fluent "
                                   + "System Icons, © Microsoft Corporation, MIT License. Typeface: Inter, SIL Open "
                                   + "Font License 1.1.") + "\n" + (page.ready ? page.viewModel.HomeAddress : "")
                    }
                }
            }
            Item {
                implicitHeight: 0
            }
        }
    }
}
