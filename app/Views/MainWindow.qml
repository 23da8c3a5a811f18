// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import Chimora

FluentWindow {
    id: window
    required property MainWindowViewModel viewModel
    required property DialogService dialogService
    // The alert list's model, which lives from start-up; the alert page shows it.
    property HomePageViewModel homePage: null

    title: "Chimora"
    width: 900
    height: 600
    minimumWidth: 800
    minimumHeight: 500
    visible: false
    // Opaque in the variant shown; the transparency setting takes over from here a moment after start and
    // after each change of variant.
    color: FluentColors.dark ? "#272727" : "#F9F9F9"

    // The blurred wallpaper, filling the window and cropped to keep its proportions.
    Image {
        objectName: "Wallpaper"
        anchors.fill: parent
        source: window.viewModel.Wallpaper
        fillMode: Image.PreserveAspectCrop
        visible: String(source).length > 0
        asynchronous: true
        // Each bitmap is shown once; a new one comes under a new address.
        cache: false
    }

    NavigationModel {
        id: navigation
        NavigationEntry {
            tag: "HomePage"
            title: qsTr("Alerts")
            glyph: "AlertUrgent"
            page: "HomePage"
            badgeName: "ActiveAlertCount"
            badgeValue: window.viewModel.AlertCount
            badgeVisible: window.viewModel.IsAlertCountVisible
        }
        NavigationEntry {
            tag: "HelpPage"
            title: qsTr("Help")
            glyph: "Help"
            page: "HelpPage"
            isFooter: true
            isVisible: false
        }
        NavigationEntry {
            tag: "Settings"
            title: qsTr("Settings")
            page: "SettingsPage"
            isSettings: true
        }
    }

    NavigationView {
        id: navView
        objectName: "NavView"
        anchors.fill: parent
        openPaneLength: 260
        model: navigation

        Component.onCompleted: selectTag("HomePage")

        // Each entry's page is made the first time the entry is chosen and kept for the rest of the run.
        Item {
            id: frameView
            objectName: "FrameView"
            anchors.fill: parent
            readonly property string tag: navView.selectedItem ? navView.selectedItem.tag : ""

            Repeater {
                model: navigation
                delegate: Loader {
                    required property string tag
                    required property string page
                    objectName: page
                    anchors.fill: parent
                    visible: frameView.tag === tag
                    // Kept once made: the first load ends the binding.
                    active: visible
                    source: ViewLocator.Locate(page)
                    onLoaded: {
                        active = true
                        if (page === "HomePage")
                            item.viewModel = Qt.binding(() => window.homePage)
                    }
                }
            }
        }
    }

    DialogHost {
        service: window.dialogService
    }
}
