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
            if (service.Current) {
                keyClick(Qt.Key_Escape)
                tryVerify(() => service.Current === null)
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

        function test_a_long_name_is_cut_when_a_key_is_pressed() {
            const model = createTemporaryObject(newForm, root)
            model.Title = "x".repeat(150)
            const form = open(model)
            const title = findChild(form, "AlertTitle")
            compare(title.text.length, 150)
            title.forceActiveFocus()
            keyClick(Qt.Key_End)
            compare(model.Title.length, 100)
            compare(title.text.length, 100)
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
