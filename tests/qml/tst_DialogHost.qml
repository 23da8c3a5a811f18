// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import QtTest
import Chimora

Item {
    id: root
    width: 800
    height: 600

    DialogService { id: service }
    DialogHost { id: host; service: service }
    QtObject { id: formModel; objectName: "FormModel" }

    Component {
        id: componentContent
        Text { objectName: "Form"; property var dataContext; text: "form" }
    }

    TestCase {
        name: "DialogHost"
        when: windowShown

        function showAndWait(options) {
            const request = service.show(options)
            tryVerify(() => host.dialog && host.dialog.opened)
            compare(service.Current, request)
            return request
        }

        function finish(key) {
            let result = -1
            const request = service.Current
            request.Finished.connect(r => result = r)
            keyClick(key)
            tryVerify(() => result !== -1)
            return result
        }

        function test_content_gets_the_data_context_and_goes_with_the_dialog() {
            const cases = [
                { name: "document", options: { contentSource: Qt.resolvedUrl("DialogForm.qml") } },
                { name: "component", options: { contentComponent: componentContent } },
            ]
            for (const c of cases) {
                const options = Object.assign({ title: "Create Alert", primaryButtonText: "Create Alert",
                                                closeButtonText: "Cancel", defaultButton: DialogService.Primary,
                                                fullSizeDesired: true, dataContext: formModel }, c.options)
                showAndWait(options)
                const form = findChild(host.dialog.contentItem, "Form")
                verify(form, c.name)
                compare(form.dataContext, formModel, c.name)
                compare(host.dialog.height, root.height - 48, c.name + ": full size")
                let formGone = false
                form.Component.destruction.connect(() => formGone = true)
                compare(finish(Qt.Key_Return), DialogService.Primary, c.name)
                verify(formGone, c.name + ": content kept after closing")
            }
        }

        function test_default_size_and_text_content() {
            showAndWait({ title: "Reset Accent Color", text: "Are you sure you want to reset the accent color?",
                          primaryButtonText: "Reset", closeButtonText: "Cancel", defaultButton: DialogService.Close })
            verify(host.dialog.height < root.height - 48)
            compare(findChild(host.dialog.contentItem, "DialogText").text, "Are you sure you want to reset the accent color?")
            compare(finish(Qt.Key_Return), DialogService.Close)
        }

        function test_a_request_made_while_one_shows_waits_its_turn() {
            const first = showAndWait({ title: "First", closeButtonText: "Cancel" })
            const second = service.show({ title: "Second", primaryButtonText: "Ok", defaultButton: DialogService.Primary })
            compare(service.Current, first)
            compare(finish(Qt.Key_Escape), DialogService.Close)
            tryVerify(() => host.dialog && host.dialog.opened)
            compare(host.dialog.title, "Second")
            compare(finish(Qt.Key_Return), DialogService.Primary)
            compare(service.Current, null)
        }
    }
}
