import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Chimora

FluentWindow {
    id: window
    required property MainWindowViewModel viewModel

    title: "Chimora"
    width: 900
    height: 600
    minimumWidth: 800
    minimumHeight: 500
    visible: false

    // Shows a message with one "Ok" button; the dialog destroys itself when closed.
    function showMessage(title, message) {
        const dialog = messageDialog.createObject(window.contentItem, { title: title, text: message })
        dialog.closed.connect(() => dialog.destroy())
        dialog.open()
        return dialog
    }

    Component {
        id: messageDialog
        ContentDialog {
            property alias text: messageText.text
            primaryButtonText: "Ok"
            Text {
                id: messageText
                width: parent.width
                wrapMode: Text.Wrap
                color: FluentColors.text
                font.pixelSize: 14
            }
        }
    }

    // The blurred wallpaper, filling the window and cropped to keep its proportions.
    Image {
        anchors.fill: parent
        source: window.viewModel.Wallpaper
        fillMode: Image.PreserveAspectCrop
        visible: source.toString().length > 0
        asynchronous: true
    }

    NavigationView {
        id: navView
        objectName: "NavView"
        anchors.fill: parent
        openPaneLength: 260

        menuItems: [
            NavigationViewItem {
                id: alertsItem
                text: qsTr("Alerts")
                tag: "HomePage"
                symbol: "AlertUrgent"
                objectName: "ActiveAlertCount"
                badgeValue: window.viewModel.AlertCount
                badgeVisible: window.viewModel.IsAlertCountVisible
            }
        ]
        footerMenuItems: [
            NavigationViewItem {
                id: helpItem
                text: qsTr("Help")
                tag: "HelpPage"
                symbol: "Help"
                visible: false
            }
        ]

        Component.onCompleted: select(alertsItem)

        // Each page is made the first time its item is chosen and kept for the rest of the run.
        Item {
            id: frameView
            objectName: "FrameView"
            anchors.fill: parent
            readonly property string tag: navView.selectedItem ? navView.selectedItem.tag : ""

            Loader {
                anchors.fill: parent
                active: visible || item !== null
                visible: frameView.tag === "HomePage"
                source: "qrc:/Chimora/Pages/HomePage.qml"
            }
            Loader {
                anchors.fill: parent
                active: visible || item !== null
                visible: frameView.tag === "Settings"
                source: "qrc:/Chimora/Pages/SettingsPage.qml"
            }
            Loader {
                anchors.fill: parent
                active: visible || item !== null
                visible: frameView.tag === "HelpPage"
                source: "qrc:/Chimora/Pages/HelpPage.qml"
            }
        }
    }
}
