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

        // A message box goes over an open content dialog at once, modal to it, and the dialog stays; over a
        // message, a message waits its turn. A content dialog asked for meanwhile waits for both.
        function test_a_message_stacks_once_over_a_content_dialog() {
            const cases = [
                { name: "over a content dialog", stacks: true,
                  first: { title: "Edit Alert", contentComponent: componentContent, primaryButtonText: "Save Changes",
                           closeButtonText: "Cancel", defaultButton: DialogService.Primary, fullSizeDesired: true },
                  shown: ["Oops", "Edit Alert", "Later"] },
                { name: "over a message", stacks: false,
                  first: { title: "Oops", text: "The alert cannot be found.", primaryButtonText: "Ok", isMessage: true },
                  shown: ["Oops", "Oops", "Later"] },
            ]
            for (const c of cases) {
                const first = showAndWait(c.first)
                const message = service.show({ title: "Oops", text: "Unable to play sound file.", primaryButtonText: "Ok",
                                               isMessage: true })
                service.show({ title: "Later", closeButtonText: "Cancel" })
                wait(0)
                if (c.stacks) {
                    tryVerify(() => host.stackedDialog && host.stackedDialog.opened, 2000, c.name)
                    compare(service.Stacked, message, c.name)
                    compare(findChild(host.stackedDialog.contentItem, "DialogText").text, "Unable to play sound file.")
                    verify(host.stackedDialog.z > host.dialog.z, c.name + ": drawn over the dialog")
                    verify(host.stackedDialog.modal, c.name)
                    verify(host.stackedDialog.activeFocus, c.name + ": takes the keys")
                } else {
                    compare(service.Stacked, null, c.name)
                }
                compare(service.Current, first, c.name)
                verify(host.dialog.opened, c.name)
                // Escape closes the topmost dialog each time; the next one in line then opens.
                const shown = []
                while (shown.length < c.shown.length) {
                    const stackedOpen = () => host.stackedDialog !== null && host.stackedDialog.opened
                    tryVerify(() => stackedOpen() || (host.dialog !== null && host.dialog.opened), 2000, c.name)
                    const top = stackedOpen() ? host.stackedDialog : host.dialog
                    shown.push(top.title)
                    const request = service.Stacked || service.Current
                    let closed = false
                    request.Finished.connect(() => closed = true)
                    keyClick(Qt.Key_Escape)
                    tryVerify(() => closed, 2000, c.name + ": " + top.title + " closes")
                }
                compare(shown, c.shown, c.name)
                tryVerify(() => service.Current === null && service.Stacked === null)
            }
        }
    }
}
