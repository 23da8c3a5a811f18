#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The alert editor as a user meets it, in a real X session: an alert made through the create dialog with keys
# and clicks sounds at its times through the sound card (OpenAL's wave output stands in for one) and is in
# alerts.json; then it is renamed through the edit dialog, switched off and on, and deleted, each change
# reaching the file, the card and the sound. The editor opens in its name box, Return presses its focused
# button, a failed preview is told over it at once, and "Add Sound..." copies a picked file into Sounds.
# Usage: editor.sh path/to/chimora   (starts its own Xvfb display and session bus); CHIMORA_SHOTS=folder keeps
# screenshots.
source "$(dirname "$0")/session.sh" "$@"
shot() { [ -n "${CHIMORA_SHOTS:-}" ] && import -window root "$CHIMORA_SHOTS/editor-$1.png"; return 0; }
stored() { tr -d '\n' <"$data/alerts.json"; } 2>/dev/null
# wait_stored pattern: until alerts.json matches the extended regular expression.
wait_stored() { for _ in $(seq 1 50); do stored | grep -Eq "$1" && return 0; sleep 0.1; done; stored; return 1; }
# The sound card's output: OpenAL opens the device for the sounds that play and writes the wave file anew each
# time, so the file holds the latest sounds, and a file left as it was means nothing played.
loud() { awk -v a="$(sox "$work/out.wav" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')" 'BEGIN { exit !(a > 0.3) }'; }
written() { stat -c %Y.%s "$work/out.wav" 2>/dev/null; }
# The title of the first card of the list, as drawn now.
card() { import -window root -crop "300x30+$((wx + 80))+$((wy + 88))" "$work/card-$1.png"; }
differs() { [ "$(compare -metric AE "$work/card-$1.png" "$work/card-$2.png" null: 2>&1)" != 0 ]; }
same() { ! differs "$@"; }
# A strip of the page above the cards, which a dialog dims: wait_dialog waits (10 s) until it differs from what
# `strip before` kept, so keys are typed only once the dialog is there.
strip() { import -window root -crop "300x40+$((wx + 300))+$((wy + 40))" "$work/strip-$1.png"; }
wait_dialog() {
    for _ in $(seq 1 50); do
        strip now
        [ "$(compare -metric AE "$work/strip-before.png" "$work/strip-now.png" null: 2>&1)" != 0 ] && { sleep 0.5; return 0; }
        sleep 0.2
    done
    return 1
}

export HOME="$work/home" XDG_RUNTIME_DIR="$work/home/run"
data="$HOME/Documents/Brenwick/chimora"
mkdir -p "$data" "$work/share/sounds/test" && mkdir -m 700 "$XDG_RUNTIME_DIR"
# The system sounds are the test's own: a sound theme folder with one beep.
export XDG_DATA_DIRS="$work/share"
sox -n -r 44100 -c 1 "$work/share/sounds/test/beep.wav" synth 0.3 sine 880 vol 0.8
printf '{"TwentyFourHourClock":true,"IncludeSystemSounds":true}' >"$data/settings.json"
printf '[wave]\nfile=%s\n' "$work/out.wav" >"$work/alsoft.conf"
export ALSOFT_DRIVERS=wave ALSOFT_CONF="$work/alsoft.conf"

"$exe" >"$work/app.log" 2>&1 &
app=$!; pids+=("$app")
check "the window shows" wait_for_count "$work/app.log" "Main window shown" 1
sleep 1
read -r wx wy ww wh < <(xdotool search --onlyvisible --name "^Brenwick Chimora$" getwindowgeometry --shell |
    awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}')
card empty

# The empty page's "Create Alert" button, under the placeholder in the middle of the page.
strip before
xdotool mousemove $((wx + ww / 2 + 24)) $((wy + 241)) click 1
check "the create dialog opens" wait_dialog
shot create
# The dialog is centred in the window. It opens in the name box with the name selected: typing replaces it.
dialog_left=$((wx + (ww - 760) / 2 + 24))
xdotool type "Water"
xdotool key Tab space      # switched on
xdotool key Tab space      # Sunday
xdotool key Tab Tab Tab Tab Tab Tab space # Saturday
# The window runs from this hour to the same hour tomorrow, so it holds now whatever the time of day.
hour=$((10#$(date +%H)))
steps() { local from=$1 n; n=$((hour - from)); [ $n -ge 0 ] && printf 'Down %.0s' $(seq 1 $n) || printf 'Up %.0s' $(seq 1 $((-n))); }
xdotool key Tab Return; sleep 0.5
[ "$hour" -ne 8 ] && xdotool key $(steps 8)
xdotool key Return; sleep 0.3
xdotool key Tab Return; sleep 0.5
[ "$hour" -ne 17 ] && xdotool key $(steps 17)
xdotool key Return; sleep 0.3
xdotool key Tab ctrl+a type "10"
xdotool key Tab Down        # the first sound after the no-sound entry: the system beep, heard at once
sleep 1
shot create-filled
check "choosing the sound lets it be heard" loud
xdotool key Tab            # leaves the list for its play button
rm -f "$work/out.wav"
before=$(stored)
xdotool key Return; sleep 1
check "Return presses the focused play button" loud
check "and leaves the dialog open, nothing saved" test "$(stored)" = "$before"
# "Create Alert", the primary button at the foot of the dialog.
xdotool mousemove $((dialog_left + 200)) $((wy + wh - 24 - 41)) click 1
rm -f "$work/out.wav"
check "the file holds the new alert" wait_stored '"Title":"Water"[^}]*"AlertInterval":10,'
check "switched on, with the system sound" wait_stored '"Title":"Water"[^}]*"AlertSound":"[^"]*/sounds/test/beep.wav"[^}]*"IsEnabled":true'
check "the alert sounds within its first interval" wait_for_count "$work/app.log" "Sounding alert: Water" 1 12
check "and again at its next time" wait_for_count "$work/app.log" "Sounding alert: Water" 2 12
sleep 1
check "its sound reached the sound card" loud
id=$(stored | grep -o '"Id":"[^"]*"' | head -1)
card water
check "the card shows the alert" differs empty water
shot list

menu_x=$((wx + ww - 53)); menu_y=$((wy + 127))
# menu entry: "Disable Alert" or "Enable Alert" 41 below the menu button, "Edit Alert" 81, "Delete Alert" 113.
menu() { xdotool mousemove "$menu_x" "$menu_y" click 1; sleep 0.6; xdotool mousemove $((menu_x - 66)) $((menu_y + $1)) click 1; }

# "Edit Alert" from the keyboard: the menu opened by the mouse, the arrow keys walk past the hidden entry.
xdotool mousemove "$menu_x" "$menu_y" click 1; sleep 0.6
strip before
xdotool key Down Down Return
check "the edit dialog opens" wait_dialog
shot edit
xdotool type "Walk"
# The play button is 13 steps on from the name. Its sound has gone: the message shows over the editor at once.
xdotool key $(printf 'Tab %.0s' $(seq 1 13))
mv "$work/share/sounds/test/beep.wav" "$work/beep.wav"
middle() { import -window root -crop "400x120+$((wx + ww / 2 - 200))+$((wy + wh / 2 - 60))" "$work/middle-$1.png"; }
sleep 0.8; middle editor
xdotool key Return; sleep 1
middle message
shot message
check "a sound that cannot be played is told over the open editor" bash -c "[ \"\$(compare -metric AE '$work/middle-editor.png' '$work/middle-message.png' null: 2>&1)\" != 0 ]"
xdotool key Escape; sleep 0.8
middle back
check "Escape closes the message and the editor is there as before" bash -c "[ \"\$(compare -metric AE '$work/middle-editor.png' '$work/middle-back.png' null: 2>&1)\" = 0 ]"
check "nothing was saved meanwhile" bash -c "grep -q Water '$data/alerts.json'"
mv "$work/beep.wav" "$work/share/sounds/test/beep.wav"
xdotool key shift+Tab shift+Tab Return   # Enter in the interval box saves
check "the file holds the new title" wait_stored '"Title":"Walk"'
check "the edited alert is a new record" bash -c "! tr -d '\n' <'$data/alerts.json' | grep -qF '$id'"
check "the old title is gone" bash -c "! grep -q Water '$data/alerts.json'"
check "the edited alert sounds under its new title" wait_for_count "$work/app.log" "Sounding alert: Walk" 1 12
sleep 0.5
card walk
check "the card shows the new title" differs water walk

menu 41 # "Disable Alert"
check "the file holds it switched off" wait_stored '"Title":"Walk"[^}]*"IsEnabled":false'
sounded=$(count "$work/app.log" "Sounding alert: Walk")
sleep 0.5
card off
check "the card fades" differs walk off
off_at=$(written)
sleep 25
check "switched off, it stays silent" test "$(count "$work/app.log" "Sounding alert: Walk")" -eq "$sounded"
check "and nothing reached the sound card" test "$(written)" = "$off_at"
shot off

menu 41 # "Enable Alert"
check "the file holds it switched on" wait_stored '"Title":"Walk"[^}]*"IsEnabled":true'
check "switched on, it sounds again" wait_for_count "$work/app.log" "Sounding alert: Walk" $((sounded + 1)) 12
card on
check "the card is drawn as before" same walk on

menu 113 # "Delete Alert"
sleep 0.8
xdotool key shift+Tab space  # from Cancel to Delete
check "the file holds no alert" wait_stored '^\[\]$'
sounded=$(count "$work/app.log" "Sounding alert: Walk")
sleep 0.5
card deleted
check "the page is empty again" same empty deleted
deleted_at=$(written)
sleep 12
check "a deleted alert never sounds again" test "$(count "$work/app.log" "Sounding alert: Walk")" -eq "$sounded"
check "and nothing more reached the sound card" test "$(written)" = "$deleted_at"
shot deleted

# With no sounds of the user's own and system sounds off, the list says where sounds go and adds one.
printf '{"TwentyFourHourClock":true,"IncludeSystemSounds":false}' >"$data/settings.json"
sox -n -r 44100 -c 1 "$work/Gong.wav" synth 0.3 sine 660 vol 0.8
strip before
xdotool mousemove $((wx + ww / 2 + 24)) $((wy + 241)) click 1
check "the create dialog opens again" wait_dialog
xdotool key $(printf 'Tab %.0s' $(seq 1 12)) space   # the alert sound's list, opened
sleep 0.8
shot add-empty
# pick file: "Add Sound..." from the open list, then the file typed into the file dialog.
pick() {
    xdotool key Tab Return
    picker=""
    for _ in $(seq 1 50); do picker=$(xdotool search --onlyvisible --name "^Add Sound$" 2>/dev/null | head -1); [ -n "$picker" ] && break; sleep 0.1; done
    [ -n "$picker" ] || return 1
    sleep 0.5
    shot add-dialog
    xdotool windowfocus --sync "$picker" 2>/dev/null; xdotool type --window "$picker" "$1"; xdotool key Return
    sleep 1.5
}
printf 'not a sound' >"$work/notes.wav"
middle list
check "Add Sound... opens a file dialog" pick "$work/notes.wav"
middle refused
shot add-refused
check "a file the player cannot decode is refused with a message over the editor" bash -c "[ \"\$(compare -metric AE '$work/middle-list.png' '$work/middle-refused.png' null: 2>&1)\" != 0 ]"
check "and is not copied" test ! -e "$data/Sounds/notes.wav"
xdotool key Escape; sleep 0.8
rm -f "$work/out.wav"
xdotool key space; sleep 0.8   # the list again
check "the file dialog opens again" pick "$work/Gong.wav"
shot add-chosen
check "the picked file is copied into the Sounds folder" cmp -s "$work/Gong.wav" "$data/Sounds/Gong.wav"
check "and chosen, so it is heard" loud
xdotool mousemove $((dialog_left + 200)) $((wy + wh - 24 - 41)) click 1   # "Create Alert"
check "the new alert keeps the added sound" wait_stored '"AlertSound":"[^"]*/Sounds/Gong.wav"'

kill -TERM "$app"; wait "$app"
check "the program ends cleanly" test $? -eq 0
echo "editor: $passes passed, $failures failed"
[ "$failures" -eq 0 ] || { [ -n "${KEEP_LOGS:-}" ] && echo "logs in $work"; tail -30 "$work/app.log"; }
[ "$failures" -eq 0 ]
