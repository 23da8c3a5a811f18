// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Chimora

// The alert form in the full-size dialog, as the create and edit commands show it, over real form models,
// real sound files and real (silent) playback.
Item {
    id: root
    width: 800
    height: 600

    DialogService { id: service }
    DialogHost { id: host; service: service }
    // Puts text on the clipboard for a paste.
    TextBox { id: clipboardSource; visible: false }
    Component { id: newForm; AlertFormModel {} }

    TestCase {
        name: "AlertForm"
        when: windowShown

        property var request: null
        property int result: -1

        function init() {
            Fixtures.WriteSettings(false)
            Fixtures.ClearMessages()
            Fixtures.ClearUserSounds()
        }

        function cleanup() {
            Fixtures.ShowMessagesIn(null)
            while (service.Current || service.Stacked) {
                const before = service.Stacked || service.Current
                keyClick(Qt.Key_Escape)
                tryVerify(() => (service.Stacked || service.Current) !== before)
            }
        }

        function open(model) {
            result = -1
            request = service.show({ title: "Edit Alert", contentSource: "qrc:/Chimora/Controls/AlertForm.qml",
                                     dataContext: model, primaryButtonText: "Save Changes", closeButtonText: "Cancel",
                                     defaultButton: DialogService.Primary, fullSizeDesired: true })
            request.Finished.connect(r => result = r)
            tryVerify(() => host.dialog && host.dialog.opened)
            const form = findChild(host.dialog.contentItem, "AlertForm")
            verify(form)
            return form
        }

        // Every message asked for so far has been shown once this one has.
        property int settles: 0
        function settledMessages() {
            const mark = "Settle|" + (++settles)
            Fixtures.MessageBox("Settle", "" + settles)
            tryVerify(() => Fixtures.Messages.indexOf(mark) >= 0)
            return Fixtures.Messages.filter(m => !m.startsWith("Settle|"))
        }

        function press(form, name) {
            const button = findChild(form, name)
            button.forceActiveFocus()
            keyClick(Qt.Key_Space)
        }

        function type(box, text) {
            box.forceActiveFocus()
            box.selectAll()
            for (const c of text)
                keyClick(c)
            compare(box.text, text)
        }

        function leave(form) {
            findChild(form, "AlertTitle").forceActiveFocus()
        }

        function test_duration_boxes_are_read_when_left() {
            const cases = [
                { name: "interval below the minimum", typed: [["AlertTime", "3"]], interval: "00:00:10", seconds: 10,
                  repeat: "Repeats every 10 seconds.", reminder: "00:00:00", offset: 0, message: "" },
                { name: "reminder before the alert", typed: [["ReminderTime", "-5:00"]], interval: "00:15:00",
                  seconds: 900, repeat: "Repeats every 15 minutes.", reminder: "-00:05:00", offset: -300,
                  message: "Reminder 5 minutes before alert." },
                { name: "no reminder", typed: [["ReminderTime", "-5:00"], ["ReminderTime", "0"]], interval: "00:15:00",
                  seconds: 900, repeat: "Repeats every 15 minutes.", reminder: "00:00:00", offset: 0, message: "" },
                // The model drops an offset beyond the interval, and the box says so rather than keep the rejected text.
                { name: "reminder beyond the interval", typed: [["ReminderTime", "00:30:00"]], interval: "00:15:00",
                  seconds: 900, repeat: "Repeats every 15 minutes.", reminder: "00:00:00", offset: 0, message: "" },
                { name: "interval shortened below the reminder", typed: [["ReminderTime", "-5:00"], ["AlertTime", "2:00"]],
                  interval: "00:02:00", seconds: 120, repeat: "Repeats every 2 minutes.", reminder: "00:00:00", offset: 0,
                  message: "" },
            ]
            for (const c of cases) {
                const model = createTemporaryObject(newForm, root)
                const form = open(model)
                for (const [box, text] of c.typed) {
                    type(findChild(form, box), text)
                    leave(form)
                }
                compare(findChild(form, "AlertTime").text, c.interval, c.name)
                compare(model.AlertInterval, c.seconds, c.name)
                compare(findChild(form, "RepeatMessage").text, c.repeat, c.name)
                compare(findChild(form, "ReminderTime").text, c.reminder, c.name)
                compare(model.ReminderOffset, c.offset, c.name)
                const message = findChild(form, "ReminderMessage")
                compare(message.visible, c.message.length > 0, c.name)
                if (c.message.length > 0)
                    compare(message.text, c.message, c.name)
                keyClick(Qt.Key_Escape)
                tryVerify(() => service.Current === null)
            }
        }

        function test_opening_a_stored_alert_plays_nothing() {
            // Both sounds are chosen in the lists and the sliders set, but the files are gone: any preview would
            // tell through its message.
            const bell = Fixtures.AddUserSound("bell.wav")
            const chime = Fixtures.AddUserSound("chime.wav")
            const model = Fixtures.StoredForm({ AlertSound: bell, ReminderSound: chime, AlertVolume: 40,
                                                ReminderVolume: 60, ReminderOffset: -60 })
            Fixtures.RemoveFile(bell)
            Fixtures.RemoveFile(chime)
            const form = open(model)
            compare(findChild(form, "AlertSound").currentIndex, 1)
            compare(findChild(form, "ReminderSound").currentIndex, 2)
            compare(findChild(form, "VolumeSlider").value, 40)
            compare(findChild(form, "ReminderTime").text, "-00:01:00")
            compare(settledMessages(), [])
            keyClick(Qt.Key_Escape)
            tryVerify(() => service.Current === null)
            model.destroy()
        }

        function test_previews_of_chosen_sounds() {
            const bell = Fixtures.AddUserSound("bell.wav")
            const gone = Fixtures.AddUserSound("gone.wav")
            const model = createTemporaryObject(newForm, root)
            Fixtures.RemoveFile(gone)
            const form = open(model)
            const list = findChild(form, "AlertSound")
            compare(list.currentIndex, 0, "a new alert has no sound")
            compare(list.count, 3)

            list.forceActiveFocus()
            keyClick(Qt.Key_Down) // bell.wav: plays
            compare(model.AlertSound, bell)
            compare(settledMessages(), [])

            keyClick(Qt.Key_Down) // gone.wav: listed, but deleted since
            verify(model.AlertSound.endsWith("gone.wav"))
            compare(settledMessages(), ["Oops|Unable to play sound file."])

            // The play button and each step of the volume play the chosen sound again.
            Fixtures.ClearMessages()
            press(form, "PlaySound")
            compare(settledMessages(), ["Oops|Unable to play sound file."])
            Fixtures.ClearMessages()
            const slider = findChild(form, "VolumeSlider")
            slider.forceActiveFocus()
            keyClick(Qt.Key_Left)
            compare(model.AlertVolume, 99)
            compare(settledMessages(), ["Oops|Unable to play sound file."])

            // The no-sound entry plays nothing and says nothing.
            Fixtures.ClearMessages()
            list.forceActiveFocus()
            keyClick(Qt.Key_Home)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            compare(list.currentIndex, 0)
            compare(model.AlertSound, "")
            press(form, "PlaySound")
            compare(settledMessages(), [])
        }

        function test_the_reminder_part_plays_its_own_sound() {
            const bell = Fixtures.AddUserSound("bell.wav")
            const gone = Fixtures.AddUserSound("gone.wav")
            const model = Fixtures.StoredForm({ AlertSound: bell, ReminderSound: gone })
            Fixtures.RemoveFile(gone)
            const form = open(model)
            press(form, "PlaySound")
            compare(settledMessages(), [])
            press(form, "PlayReminderSound")
            compare(settledMessages(), ["Oops|Unable to play sound file."])
            keyClick(Qt.Key_Escape)
            tryVerify(() => service.Current === null)
            model.destroy()
        }

        function test_time_pickers_follow_the_clock_setting() {
            for (const twentyFour of [true, false]) {
                Fixtures.WriteSettings(twentyFour)
                const model = createTemporaryObject(newForm, root)
                const form = open(model)
                for (const name of ["StartTime", "EndTime"])
                    compare(findChild(form, name).twelveHour, !twentyFour, name + (twentyFour ? " 24" : " 12"))
                compare(findChild(form, "StartTime").minutes, 8 * 60)
                keyClick(Qt.Key_Escape)
                tryVerify(() => service.Current === null)
            }
        }

        // However the name comes in, the box and the model keep 100 characters, and Enter right after saves
        // no more than that.
        function test_a_long_name_is_cut_to_100_characters() {
            const smile = "\u{1F600}"
            const cases = [
                { name: "typed", start: "x".repeat(99), typed: "yz", kept: "x".repeat(99) + "y" },
                { name: "typed in the middle", start: "x".repeat(100), cursor: 10, typed: "y",
                  kept: "x".repeat(10) + "y" + "x".repeat(89), cursorAfter: 11 },
                { name: "pasted", start: "", pasted: "p".repeat(150), kept: "p".repeat(100) },
                { name: "pasted emoji", start: "x".repeat(98), pasted: smile.repeat(3), kept: "x".repeat(98) + smile + smile },
                { name: "stored", stored: "s".repeat(150), kept: "s".repeat(100) },
            ]
            for (const c of cases) {
                const model = c.stored !== undefined ? Fixtures.StoredForm({ Title: c.stored })
                                                     : createTemporaryObject(newForm, root)
                if (c.start !== undefined)
                    model.Title = c.start
                const form = open(model)
                const title = findChild(form, "AlertTitle")
                compare(title.activeFocus, true, c.name + ": the name box has the focus")
                title.deselect()
                title.cursorPosition = c.cursor !== undefined ? c.cursor : title.length
                if (c.typed)
                    for (const key of c.typed)
                        keyClick(key)
                if (c.pasted) {
                    clipboardSource.text = c.pasted
                    clipboardSource.selectAll()
                    clipboardSource.copy()
                    title.forceActiveFocus()
                    title.deselect()
                    keyClick(Qt.Key_V, Qt.ControlModifier)
                }
                compare(model.Title, c.kept, c.name)
                compare(title.text, c.kept, c.name)
                if (c.cursorAfter !== undefined)
                    compare(title.cursorPosition, c.cursorAfter, c.name)
                title.forceActiveFocus()
                keyClick(Qt.Key_Return)
                tryCompare(this, "result", DialogService.Primary)
                compare(model.Title, c.kept, c.name + ": saved")
                if (c.stored !== undefined)
                    model.destroy()
            }
        }

        // A preview that fails says so over the open editor at once, each time; the editor stays open under it
        // and gets the focus back.
        function test_a_failed_preview_is_told_over_the_open_editor() {
            Fixtures.ShowMessagesIn(service)
            const gone = Fixtures.AddUserSound("gone.wav")
            const model = Fixtures.StoredForm({ AlertSound: gone })
            Fixtures.RemoveFile(gone)
            const form = open(model)
            const play = findChild(form, "PlaySound")
            for (const key of [Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter]) {
                play.forceActiveFocus()
                keyClick(key)
                tryVerify(() => host.stackedDialog && host.stackedDialog.opened, 2000, "message for key " + key)
                compare(host.stackedDialog.title, "Oops")
                compare(findChild(host.stackedDialog.contentItem, "DialogText").text, "Unable to play sound file.")
                verify(host.stackedDialog.z > host.dialog.z)
                verify(host.dialog.opened)
                compare(result, -1, "the editor is neither saved nor closed")
                keyClick(Qt.Key_Escape)
                tryVerify(() => service.Stacked === null)
                verify(host.dialog.opened)
                tryVerify(() => play.activeFocus, 2000, "the focus returns to the editor")
            }
            keyClick(Qt.Key_Escape)
            tryVerify(() => service.Current === null)
            model.destroy()
        }

        // Tab walks the form from the name box; each control it reaches is scrolled into view.
        function test_tab_keeps_the_focused_control_in_view() {
            const model = createTemporaryObject(newForm, root)
            const form = open(model)
            const flick = form.contentItem
            verify(flick.contentHeight > flick.height, "the form scrolls at this size")
            let reached = 0
            let previous = null
            for (let i = 0; i < 40; ++i) {
                keyClick(Qt.Key_Tab)
                const focused = root.Window.activeFocusItem
                if (focused === previous)
                    break
                previous = focused
                let inside = false
                for (let p = focused; p; p = p.parent)
                    if (p === form)
                        inside = true
                if (!inside)
                    continue
                ++reached
                const top = focused.mapToItem(flick, 0, 0).y
                verify(top >= 0 && top + focused.height <= flick.height,
                       "control " + i + " (" + focused + ") at " + top + " is in view")
            }
            verify(reached > 15, "Tab reached " + reached + " controls of the form")
            verify(flick.contentY > 0, "the form scrolled down")
        }

        // Each entry: the name without its extension, large, and in the open list its folder below; the closed
        // box shows the name.
        function test_sound_entries_show_the_name_and_its_folder() {
            const bell = Fixtures.AddUserSound("bell.wav")
            Fixtures.AddUserSound("Kitchen/Timer/oven.wav")
            const model = Fixtures.StoredForm({ AlertSound: bell })
            const form = open(model)
            const list = findChild(form, "AlertSound")
            compare(list.currentIndex, 1)
            compare(findChild(list.contentItem, "SoundName").text, "bell")
            verify(!findChild(list.contentItem, "SoundFolder").visible)
            compare(list.displayText, "bell")
            list.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryCompare(list.popup, "opened", true)
            const oven = list.popup.contentItem.itemAtIndex(2)
            compare(findChild(oven, "SoundName").text, "oven")
            const folder = findChild(oven, "SoundFolder")
            compare(folder.text, "Kitchen/Timer")
            verify(folder.visible)
            verify(folder.font.pixelSize < findChild(oven, "SoundName").font.pixelSize)
            verify(!findChild(list.popup.contentItem.footerItem, "SoundsHint").visible, "there are sounds to choose")
            keyClick(Qt.Key_Escape)
            tryCompare(list.popup, "visible", false)
            keyClick(Qt.Key_Escape)
            tryVerify(() => service.Current === null)
            model.destroy()
        }

        // With nothing to choose the list says where sounds go; a picked file is copied there and chosen (and
        // heard), a file that cannot be played is refused with the reason.
        function test_an_empty_list_says_where_sounds_go_and_adds_one() {
            const model = createTemporaryObject(newForm, root)
            const form = open(model)
            const list = findChild(form, "ReminderSound")
            list.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryCompare(list.popup, "opened", true)
            const footer = list.popup.contentItem.footerItem
            const hint = findChild(footer, "SoundsHint")
            verify(hint.visible)
            compare(hint.text, "Add your own sounds to " + model.UserSoundsFolder)
            compare(findChild(footer, "AddSound").text, "Add Sound...")
            keyClick(Qt.Key_Tab)
            verify(findChild(footer, "AddSound").activeFocus, "Tab reaches Add Sound...")
            verify(list.popup.visible)
            keyClick(Qt.Key_Escape)
            tryCompare(list.popup, "visible", false)

            form.addSound_OnPicked("ReminderAlert", Fixtures.AddPickableFile("notes.wav", false))
            compare(settledMessages(), ["Oops|notes.wav cannot be added. The file cannot be decoded: it is in no format known here."])
            compare(list.count, 1)

            Fixtures.ClearMessages()
            form.addSound_OnPicked("ReminderAlert", Fixtures.AddPickableFile("Gong.wav", true))
            compare(list.count, 2)
            compare(list.currentIndex, 1)
            verify(model.ReminderSound.endsWith("/Sounds/Gong.wav"), model.ReminderSound)
            compare(model.AlertSound, "", "the other list keeps its choice")
            compare(findChild(form, "AlertSound").count, 2, "and lists the new sound too")
            compare(settledMessages(), [], "the new sound plays")
        }

        // The mouse wheel scrolls the open list, which opens from the modal dialog.
        function test_the_wheel_scrolls_the_open_list() {
            for (let i = 0; i < 30; ++i)
                Fixtures.AddUserSound("tone" + (i < 10 ? "0" : "") + i + ".wav")
            const model = createTemporaryObject(newForm, root)
            const form = open(model)
            const list = findChild(form, "AlertSound")
            list.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryCompare(list.popup, "opened", true)
            const view = list.popup.contentItem
            verify(view.contentHeight > view.height)
            const before = view.contentY
            mouseWheel(view, view.width / 2, view.height / 2, 0, -120)
            tryVerify(() => view.contentY > before, 2000, "scrolled from " + before + " to " + view.contentY)
            verify(list.popup.visible)
            keyClick(Qt.Key_Escape)
            tryCompare(list.popup, "visible", false)
        }

        // Return and Enter press the focused button of the editor: the play button plays (and saves nothing),
        // Cancel cancels; in a box they press the default button, which saves.
        function test_return_presses_the_focused_button() {
            const cases = [
                { name: "Cancel", button: "CloseButton", key: Qt.Key_Return, result: DialogService.Close },
                { name: "Cancel by Enter", button: "CloseButton", key: Qt.Key_Enter, result: DialogService.Close },
                { name: "the name box", button: "", key: Qt.Key_Enter, result: DialogService.Primary },
            ]
            for (const c of cases) {
                const model = createTemporaryObject(newForm, root)
                open(model)
                if (c.button)
                    findChild(host.dialog.contentItem, c.button).forceActiveFocus(Qt.TabFocusReason)
                keyClick(c.key)
                tryCompare(this, "result", c.result, 2000, c.name)
                tryVerify(() => service.Current === null)
            }
        }

        function test_enter_in_the_name_saves_what_was_typed() {
            const model = createTemporaryObject(newForm, root)
            const form = open(model)
            type(findChild(form, "AlertTitle"), "Stand up")
            compare(model.Title, "Stand up")
            keyClick(Qt.Key_Return)
            tryCompare(this, "result", DialogService.Primary)
        }
    }
}
