// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import Chimora

// The alert list: a card per alert under a "Create Alert" button, or a placeholder while there are none. The
// page only shows its view model and hands the commands to it; it keeps no state of its own.
Item {
    id: page
    // The page's model: Alerts (a list model with one role per shown value), HasAlerts, and the commands
    // AddNewAlert(), ToggleEnabled(id), EditAlert(id) and DeleteAlert(id).
    property var viewModel: null
    readonly property bool hasAlerts: viewModel ? viewModel.HasAlerts === true : false
    // The room either side of the cards: 20, or more on a wide window, where the cards keep to the page's
    // widest and stay centred.
    readonly property real sideMargin: Math.max(20, (width - FluentColors.pageMaxWidth) / 2)

    Column {
        objectName: "EmptyState"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 100
        spacing: 20
        visible: !page.hasAlerts

        NoAlerts {
            anchors.horizontalCenter: parent.horizontalCenter
        }
        FluentButton {
            objectName: "CreateFirstAlertButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Create Alert")
            font.pixelSize: 16
            onClicked: if (page.viewModel) page.viewModel.AddNewAlert()
        }
    }

    // The list and the button over it are made when the first alert shows and kept from then on: a start
    // without alerts draws only the placeholder. Made by hand rather than by a Loader, whose own context would cut
    // the list off from the page's.
    property Item alertList: null
    onHasAlertsChanged: makeAlertList()
    Component.onCompleted: makeAlertList()
    function makeAlertList() {
        if (hasAlerts && !alertList)
            alertList = alertListComponent.createObject(page)
    }
    Component {
        id: alertListComponent
        Item {
            objectName: "AlertList"
            anchors.fill: parent
            Item {
                id: header
                objectName: "Header"
                // Over the list, whose top slips under it.
                z: 1
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.leftMargin: page.sideMargin
                anchors.rightMargin: page.sideMargin
                anchors.topMargin: 20
                height: createButton.implicitHeight
                visible: page.hasAlerts

                FluentButton {
                    id: createButton
                    objectName: "CreateAlertButton"
                    anchors.right: parent.right
                    text: qsTr("Create Alert")
                    onClicked: if (page.viewModel) page.viewModel.AddNewAlert()
                }
            }

            // The list starts 10 above the header's foot, which the first card's top margin of 10 makes up for.
            ScrollView {
                objectName: "AlertScroller"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: header.bottom
                anchors.bottom: parent.bottom
                anchors.topMargin: -10
                visible: page.hasAlerts

                ListView {
                    id: alertList
                    objectName: "AlertRepeater"
                    model: page.viewModel ? page.viewModel.Alerts : null
                    clip: true
                    topMargin: 30
                    bottomMargin: 20
                    leftMargin: page.sideMargin
                    rightMargin: page.sideMargin
                    // The list starts at its left margin; a margin that grows with the window moves it along.
                    onLeftMarginChanged: contentX = -leftMargin
                    spacing: 10
                    boundsBehavior: Flickable.StopAtBounds
                    reuseItems: false

                    delegate: AlertCard {
                        required property var model
                        width: ListView.view.width - 2 * page.sideMargin
                        alertId: model.Id
                        title: model.Title
                        formattedTimePeriod: model.FormattedTimePeriod
                        formattedInterval: model.FormattedInterval
                        isEnabled: model.IsEnabled
                        isAlertRunning: model.IsAlertRunning
                        hasMissingAlertAudioFile: model.HasMissingAlertAudioFile
                        missingAudioFileMessage: model.MissingAudioFileMessage
                        nextAlert: model.NextAlert
                        nextReminder: model.NextReminder
                        alertOpacity: model.AlertOpacity
                        dayOpacities: [model.SundayOpacity, model.MondayOpacity, model.TuesdayOpacity,
                                       model.WednesdayOpacity, model.ThursdayOpacity, model.FridayOpacity,
                                       model.SaturdayOpacity]
                        onToggleEnabledRequested: id => page.viewModel.ToggleEnabled(id)
                        onEditRequested: id => page.viewModel.EditAlert(id)
                        onDeleteRequested: id => page.viewModel.DeleteAlert(id)
                    }
                }
            }
        }
    }
}
