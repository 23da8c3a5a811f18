// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import Chimora

// The content dialog of a window, showing what the dialog service asks for, one request at a time. The dialog
// is made for each request and goes once it has closed, so a window without a dialog keeps none.
Item {
    id: host
    required property DialogService service
    readonly property DialogRequest request: service.Current
    // The dialog on show, or null.
    readonly property Popup dialog: loader.item as Popup

    Component.onCompleted: service.Attach(host)

    Loader {
        id: loader
        source: host.request !== null ? Qt.resolvedUrl("DialogBox.qml") : ""
        onLoaded: {
            item.host = host
            item.start()
            item.open()
        }
    }
}
