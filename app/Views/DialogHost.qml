// SPDX-License-Identifier: MIT
import QtQuick
import Chimora

// The content dialog of a window, showing what the dialog service asks for, one request at a time. The dialog
// is made for each request and goes once it has closed, so a window without a dialog keeps none.
Item {
    id: host
    required property DialogService service
    readonly property DialogRequest request: service.Current
    // The dialog on show, or null.
    readonly property ContentDialog dialog: loader.item

    Component.onCompleted: service.Attach(host)

    Loader {
        id: loader
        active: host.request !== null
        onLoaded: item.open()
        sourceComponent: ContentDialog {
            id: dialog
            title: host.request ? host.request.title : ""
            primaryButtonText: host.request ? host.request.primaryButtonText : ""
            closeButtonText: host.request ? host.request.closeButtonText : ""
            defaultButton: host.request ? host.request.defaultButton : ContentDialog.Button.None
            fullSizeDesired: host.request ? host.request.fullSizeDesired : false

            Component.onCompleted: {
                const request = host.request
                if (request.contentSource.toString().length > 0)
                    body.setSource(request.contentSource, request.dataContext ? { dataContext: request.dataContext } : {})
                else if (request.contentComponent)
                    body.sourceComponent = request.contentComponent
                else
                    body.sourceComponent = textContent
            }
            // The content goes with its dialog, before the caller hears the result; the dialog itself goes
            // after this handler has returned.
            onClosed: {
                body.active = false
                const result = dialog.result
                Qt.callLater(() => host.service.Finish(result))
            }

            Component {
                id: textContent
                Text {
                    objectName: "DialogText"
                    text: host.request ? host.request.text : ""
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
                    // A component's content gets the data context once made; a document's got it as it was made.
                    if (sourceComponent && sourceComponent !== textContent && host.request && host.request.dataContext
                            && "dataContext" in item)
                        item.dataContext = host.request.dataContext
                }
            }
        }
    }
}
