import QtQuick
import Chimora

// The one content dialog of a window, showing what the dialog service asks for, one request at a time.
ContentDialog {
    id: host
    required property DialogService service
    readonly property DialogRequest request: service.Current

    title: request ? request.title : ""
    primaryButtonText: request ? request.primaryButtonText : ""
    closeButtonText: request ? request.closeButtonText : ""
    defaultButton: request ? request.defaultButton : ContentDialog.Button.None
    fullSizeDesired: request ? request.fullSizeDesired : false

    Component.onCompleted: service.Attach(host)
    onRequestChanged: {
        if (!request)
            return
        if (request.contentSource.toString().length > 0)
            body.setSource(request.contentSource, request.dataContext ? { dataContext: request.dataContext } : {})
        else if (request.contentComponent)
            body.sourceComponent = request.contentComponent
        else
            body.sourceComponent = textContent
        open()
    }
    // The content goes with its dialog, before the caller hears the result.
    onClosed: {
        body.sourceComponent = null
        body.source = ""
        service.Finish(result)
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
        height: host.fullSizeDesired ? parent.height : implicitHeight
        onLoaded: {
            // A component's content gets the data context once made; a document's got it as it was made.
            if (sourceComponent && sourceComponent !== textContent && host.request && host.request.dataContext
                    && "dataContext" in item)
                item.dataContext = host.request.dataContext
        }
    }
}
