// SPDX-License-Identifier: MIT
import QtQuick
import Chimora

// The dialog a dialog host shows for one request, made for that request and gone once it has closed.
// A file of its own, so that the dialog's parts are read with the first dialog rather than with the window.
ContentDialog {
    id: dialog
    // The service that asked for it and the request it shows; set by show().
    property DialogService service: null
    property DialogRequest request: null

    title: request ? request.title : ""
    primaryButtonText: request ? request.primaryButtonText : ""
    closeButtonText: request ? request.closeButtonText : ""
    defaultButton: request ? request.defaultButton : ContentDialog.Button.None
    fullSizeDesired: request ? request.fullSizeDesired : false

    // Puts the request's content in the dialog and opens it.
    function show(from, shown) {
        service = from
        request = shown
        if (String(request.contentSource).length > 0)
            body.setSource(request.contentSource, request.dataContext ? { dataContext: request.dataContext } : {})
        else if (request.contentComponent)
            body.sourceComponent = request.contentComponent
        else
            body.sourceComponent = textContent
        open()
    }

    // A content that names the control to start in (a form's first box) gets the focus there; otherwise the
    // default button has it.
    onOpened: {
        const content = body.item
        if (content && typeof content.takeInitialFocus === "function")
            content.takeInitialFocus()
    }

    // The content goes with its dialog, before the caller hears the result; the dialog itself goes after this
    // handler has returned.
    onClosed: {
        body.active = false
        const result = dialog.result
        const from = service
        const shown = request
        Qt.callLater(() => from.Finish(shown, result))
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
