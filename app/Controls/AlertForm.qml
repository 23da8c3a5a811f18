// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// Every setting of one alert, bound to the form model the create or edit dialog hands over. It scrolls, so the
// full-size dialog holds it in a small window too.
FormScrollView {
    id: form
    objectName: "AlertForm"
    required property AlertFormModel dataContext
    // Set while the form is built: the values the bindings put into the controls then neither play sounds nor
    // rewrite the model.
    property bool loading: true


    Component.onCompleted: {
        // The duration boxes take the model's texts once; afterwards only their own lost-focus handling writes
        // them. QML names its functions in lower case, so the handlers read alertTitle_OnKeyDown and the like.
        alertTime.text = dataContext.IntervalFormatted
        reminderTime.text = dataContext.ReminderFormatted
        dataContext.ReminderOffsetChanged.connect(onReminderOffsetReset)
        finishLoading()
    }

    function finishLoading() {
        loading = false
    }

    function playSoundAlert(reminder, volume) {
        if (loading)
            return
        const sound = reminder ? dataContext.ReminderSound : dataContext.AlertSound
        if (sound.length === 0)
            return
        if (!AlertFormUtils.PlayAudio(dataContext, reminder, volume))
            AlertFormUtils.MessageBox("Oops", "Unable to play sound file.")
    }

    function volumeOf(reminder) {
        return reminder ? dataContext.ReminderVolume : dataContext.AlertVolume
    }

    // The list writes the chosen entry's path to the model, then lets it be heard.
    function selectingItemsControl_OnSelectionChanged(list, index) {
        const reminder = AlertFormUtils.IsReminderAlert(list.tag)
        const path = index >= 0 ? dataContext.Sounds[index].FullPath : ""
        if (path === (reminder ? dataContext.ReminderSound : dataContext.AlertSound))
            return
        if (reminder)
            dataContext.ReminderSound = path
        else
            dataContext.AlertSound = path
        if (loading || index < 0)
            return
        playSoundAlert(reminder, volumeOf(reminder))
    }

    function playSound_OnClick(button) {
        const reminder = AlertFormUtils.IsReminderAlert(button.tag)
        playSoundAlert(reminder, volumeOf(reminder))
    }

    function volumeSlider_OnValueChanged(slider) {
        playSoundAlert(AlertFormUtils.IsReminderAlert(slider.tag), Math.trunc(slider.value))
    }

    function handleTextTime_OnLostFocus(box) {
        if (loading)
            return
        const reminder = AlertFormUtils.IsReminderAlert(box.tag)
        const time = AlertFormUtils.FormatAsTime(box.text, reminder, reminder ? 0 : 10)
        box.text = time.text
        if (reminder)
            dataContext.ReminderOffset = time.seconds
        else
            dataContext.AlertInterval = time.seconds
    }

    // The model keeps at most 100 characters of a name, however it came; the box then shows what was kept,
    // with the cursor where it was.
    function alertTitle_OnTextEdited(box) {
        const cursor = box.cursorPosition
        dataContext.Title = box.text
        if (box.text !== dataContext.Title)
            box.text = Qt.binding(() => form.dataContext.Title)
        box.cursorPosition = Math.min(cursor, box.length)
    }

    // The dialog starts the user in the name box, its text selected so that typing replaces it.
    function takeInitialFocus() {
        alertTitle.forceActiveFocus(Qt.TabFocusReason)
        alertTitle.selectAll()
    }


    // The model drops a reminder offset that lies outside the interval; the reminder box then shows that no
    // reminder is left, rather than the rejected text.
    function onReminderOffsetReset() {
        if (!loading && dataContext.ReminderOffset === 0)
            reminderTime.text = AlertFormUtils.FormatAsTime("0", true, 0).text  // qmllint disable type
    }
    // Connections cannot name a signal that begins with a capital.
    Component.onDestruction: {
        if (dataContext)
            dataContext.ReminderOffsetChanged.disconnect(onReminderOffsetReset)
    }

    component Label: Text {
        color: FluentColors.text
        font.pixelSize: 14
    }
    component Note: Text {
        width: parent ? parent.width : implicitWidth
        color: FluentColors.text
        font.pixelSize: 14
        wrapMode: Text.Wrap
    }
    component Heading: Text {
        topPadding: 30
        color: FluentColors.text
        font.pixelSize: 18
        font.bold: true
    }
    // Marked lines name this file's ids from components: the sound entry is made by the list's Loader, which in
    // Qt 6.4 cannot make a bound component (pragma ComponentBehavior), so qmllint is told so line by line.
    component SoundList: ComboBox {
        property string tag
        width: Math.min(240, form.availableWidth - 56)  // qmllint disable unqualified
        itemHeight: 48
        model: form.dataContext.Sounds  // qmllint disable unqualified
        textRole: "DisplayName"
        valueRole: "FullPath"
        currentIndex: indexOfSound(tag === "ReminderAlert" ? form.dataContext.ReminderSound  // qmllint disable unqualified
                                                           : form.dataContext.AlertSound)
        itemTemplate: soundEntry  // qmllint disable unqualified
        footer: soundListFooter  // qmllint disable unqualified
        onActivated: index => form.selectingItemsControl_OnSelectionChanged(this, index)
        Accessible.name: currentIndex >= 0 ? form.dataContext.Sounds[currentIndex].DisplayName : ""  // qmllint disable unqualified

        function indexOfSound(path) {
            const sounds = form.dataContext.Sounds  // qmllint disable unqualified
            for (let i = 0; i < sounds.length; ++i)
                if (sounds[i].FullPath === path)
                    return i
            return -1
        }
    }
    component PlayButton: FluentButton {
        property string tag
        implicitWidth: 40
        Accessible.name: qsTr("Play")
        contentItem: Item {
            implicitWidth: 18
            implicitHeight: 18
            SymbolIcon {
                anchors.centerIn: parent
                symbol: "Play"
                size: 18
            }
        }
        onClicked: form.playSound_OnClick(this)
    }
    component VolumeSlider: Slider {
        property string tag
        from: 0
        to: 100
        stepSize: 1
        snapMode: T.Slider.SnapAlways
        width: Math.min(240, form.availableWidth)  // qmllint disable unqualified
        onValueChanged: form.volumeSlider_OnValueChanged(this)
    }
    component DurationBox: TextBox {
        property string tag
        width: 100
        onActiveFocusChanged: if (!activeFocus) form.handleTextTime_OnLostFocus(this)
    }

    Component { id: soundEntry; SoundListEntry {} }
    Component {
        id: soundListFooter
        SoundListFooter {
            dataContext: form.dataContext  // qmllint disable unqualified
            // One list is open at a time: the one this footer is in.
            onAddSound: form.addSound(alertSoundList.popup.visible ? alertSoundList : reminderSoundList)  // qmllint disable unqualified
        }
    }

    // "Add Sound...": the picked file is copied to the user sound folder and chosen (and heard) in its list.
    function addSound(list) {
        list.popup.close()
        soundFileDialog.tag = list.tag
        soundFileDialog.open(form)
    }
    function addSound_OnPicked(tag, path) {
        const added = dataContext.AddUserSound(path)
        if (added.Error) {
            AlertFormUtils.MessageBox("Oops", added.Error)
            return
        }
        const list = AlertFormUtils.IsReminderAlert(tag) ? reminderSoundList : alertSoundList
        selectingItemsControl_OnSelectionChanged(list, list.indexOfSound(added.Path))
    }

    Column {
        id: content
        width: form.availableWidth - 16
        spacing: 16

        SoundFileDialog {
            id: soundFileDialog
            property string tag
            onPicked: path => form.addSound_OnPicked(tag, path)
        }

        Column {
            objectName: "NameGroup"
            width: parent.width
            topPadding: 10
            spacing: 6
            Label { text: qsTr("Alert Name") }
            TextBox {
                id: alertTitle
                objectName: "AlertTitle"
                width: Math.min(400, parent.width)
                placeholderText: "My Alert"
                text: form.dataContext.Title
                onTextEdited: form.alertTitle_OnTextEdited(this)
            }
        }

        Row {
            spacing: 14
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Alert Status")
            }
            ToggleSwitch {
                objectName: "AlertStatus"
                anchors.verticalCenter: parent.verticalCenter
                checked: form.dataContext.IsEnabled
                onToggled: form.dataContext.IsEnabled = checked
            }
        }

        Heading { text: qsTr("When") }

        Column {
            width: parent.width
            spacing: 6
            Note { text: qsTr("Specify the days this alert is active.") }
            Flow {
                width: parent.width
                spacing: 12
                Repeater {
                    model: [["S", "IsSunday"], ["M", "IsMonday"], ["T", "IsTuesday"], ["W", "IsWednesday"],
                            ["T", "IsThursday"], ["F", "IsFriday"], ["S", "IsSaturday"]]
                    CheckBox {
                        required property var modelData
                        objectName: modelData[1]
                        text: modelData[0]
                        checked: form.dataContext[modelData[1]]  // qmllint disable unqualified
                        onToggled: form.dataContext[modelData[1]] = checked  // qmllint disable unqualified
                    }
                }
            }
        }

        Column {
            width: parent.width
            spacing: 6
            Note { text: qsTr("The alert is active starting at this time.") }
            TimePicker {
                objectName: "StartTime"
                minutes: Math.floor(form.dataContext.StartTime / 60)
                clockIdentifier: form.dataContext.ClockIdentifier
                onMinutesEdited: minutes => form.dataContext.StartTime = minutes * 60
            }
        }

        Column {
            width: parent.width
            spacing: 6
            Note { text: qsTr("The alert is active until this time.") }
            TimePicker {
                objectName: "EndTime"
                minutes: Math.floor(form.dataContext.EndTime / 60)
                clockIdentifier: form.dataContext.ClockIdentifier
                onMinutesEdited: minutes => form.dataContext.EndTime = minutes * 60
            }
        }

        Heading { text: qsTr("Alert") }

        Column {
            width: parent.width
            spacing: 6
            Note { text: qsTr("Specify the interval at which the alert should repeat.") }
            DurationBox {
                id: alertTime
                objectName: "AlertTime"
                tag: "Alert"
                Accessible.name: qsTr("Interval")
            }
            Note {
                objectName: "RepeatMessage"
                text: form.dataContext.RepeatMessage
            }
        }

        Column {
            spacing: 4
            Label { text: qsTr("Sound") }
            Row {
                spacing: 8
                SoundList {
                    id: alertSoundList
                    objectName: "AlertSound"
                    tag: "Alert"
                }
                PlayButton {
                    id: playSound
                    objectName: "PlaySound"
                    tag: "Alert"
                }
            }
        }

        Column {
            spacing: 6
            Label { text: qsTr("Volume") }
            VolumeSlider {
                id: volumeSlider
                objectName: "VolumeSlider"
                tag: "Alert"
                value: form.dataContext.AlertVolume
                onMoved: form.dataContext.AlertVolume = Math.trunc(value)
                Accessible.name: qsTr("Volume")
            }
        }

        Heading { text: qsTr("Reminder Alert") }

        Column {
            width: parent.width
            spacing: 24

            Column {
                width: parent.width
                spacing: 6
                Note {
                    width: Math.min(400, parent.width)
                    text: qsTr("Optionally, play a sound before or after the alert by specifying the time offset.")
                }
                DurationBox {
                    id: reminderTime
                    objectName: "ReminderTime"
                    tag: "ReminderAlert"
                    Accessible.name: qsTr("Reminder offset")
                }
                Note {
                    objectName: "ReminderMessage"
                    text: form.dataContext.ReminderMessage
                    visible: form.dataContext.HasReminder
                }
            }

            Column {
                spacing: 4
                Label { text: qsTr("Sound") }
                Row {
                    spacing: 8
                    SoundList {
                        id: reminderSoundList
                        objectName: "ReminderSound"
                        tag: "ReminderAlert"
                    }
                    PlayButton {
                        objectName: "PlayReminderSound"
                        tag: "ReminderAlert"
                    }
                }
            }

            Column {
                bottomPadding: 8
                spacing: 6
                Label { text: qsTr("Volume") }
                VolumeSlider {
                    objectName: "ReminderVolumeSlider"
                    tag: "ReminderAlert"
                    value: form.dataContext.ReminderVolume
                    onMoved: form.dataContext.ReminderVolume = Math.trunc(value)
                    Accessible.name: qsTr("Reminder volume")
                }
            }
        }
    }
}
