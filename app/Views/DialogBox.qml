// SPDX-License-Identifier: MIT
import QtQuick
import Chimora

// The dialog a dialog host shows for its current request, made for that request and gone once it has closed.
// A file of its own, so that the dialog's parts are read with the first dialog rather than with the window.
ContentDialog {
    id: dialog
    // The host whose request this shows; the host sets it, then starts and opens the dialog.
    property DialogHost host: null
    readonly property DialogRequest request: host ? host.request : null

    title: request ? request.title : ""
    primaryButtonText: request ? request.primaryButtonText : ""
    closeButtonText: request ? request.closeButtonText : ""
    defaultButton: request ? request.defaultButton : ContentDialog.Button.None
    fullSizeDesired: request ? request.fullSizeDesired : false

    // Puts the request's content in the dialog.
    function start() {
        if (String(request.contentSource).length > 0)
            body.setSource(request.contentSource, request.dataContext ? { dataContext: request.dataContext } : {})
        else if (request.contentComponent)
            body.sourceComponent = request.contentComponent
        else
            body.sourceComponent = textContent
    }

    // The content goes with its dialog, before the caller hears the result; the dialog itself goes after this
    // handler has returned.
    onClosed: {
        body.active = false
        const result = dialog.result
        const service = host.service
        Qt.callLater(() => service.Finish(result))
    }

    Component {
        id: textContent
        Text {
            objectName: "DialogText"
            wrapMode: Text.Wrap
            color: FluentColors.text
            font.pixelSize: 14
        }
    }

    Loader {
        id: body
        objectName: "DialogContent"
        width: parent.width
        height: dialog.fullSizeDesired ? parent.height : implicitHeight
        onLoaded: {
            // The plain text is bound here: made by the loader, it cannot see this dialog's names.
            if (sourceComponent === textContent)
                (item as Text).text = Qt.binding(() => dialog.request ? dialog.request.text : "")
            // A component's content gets the data context once made; a document's got it as it was made.
            if (sourceComponent && sourceComponent !== textContent && dialog.request && dialog.request.dataContext
                    && "dataContext" in item)
                item.dataContext = dialog.request.dataContext
        }
    }
}
