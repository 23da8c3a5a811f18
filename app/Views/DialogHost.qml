// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import Chimora

// The content dialogs of a window, showing what the dialog service asks for: its current request and the
// message box stacked over it. Each dialog is made for its request and goes once it has closed, so a window
// without a dialog keeps none.
Item {
    id: host
    required property DialogService service
    readonly property DialogRequest request: service.Current
    readonly property DialogRequest stackedRequest: service.Stacked
    // The dialog on show, or null; and the message box over it, or null.
    readonly property Popup dialog: loader.item as Popup
    readonly property Popup stackedDialog: stackedLoader.item as Popup

    Component.onCompleted: service.Attach(host)

    component DialogLoader: Loader {
        required property DialogRequest shown
        // Above the dialog it stacks on.
        property real stackingOrder: 0
        source: shown !== null ? Qt.resolvedUrl("DialogBox.qml") : ""
        onLoaded: {
            const box = item
            box.z = stackingOrder
            box.show(host.service, shown)
        }
    }

    DialogLoader {
        id: loader
        shown: host.request
    }
    DialogLoader {
        id: stackedLoader
        shown: host.stackedRequest
        stackingOrder: 1
    }
}
