#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The alert list as a user meets it, in a real X session: alerts stored in alerts.json load at start, sound on
# time through the sound card (OpenAL's wave output stands in for one), and the card menu switches an alert off
# and on and deletes it after asking, each change reaching the file and the sound.
# Usage: alerts.sh path/to/chimora   (starts its own Xvfb display and session bus); CHIMORA_SHOTS=folder keeps
# screenshots.
source "$(dirname "$0")/session.sh" "$@"
shot() { [ -n "${CHIMORA_SHOTS:-}" ] && import -window root "$CHIMORA_SHOTS/alerts-$1.png"; return 0; }
# The loudest sample written to the sound card so far (0 to 1).
loudest() { sox "$work/out.wav" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}'; }
louder_than() { awk -v a="$(loudest)" -v b="$1" 'BEGIN { exit !(a > b) }'; }
stored() { tr -d '\n' <"$data/alerts.json"; }

export HOME="$work/home" XDG_RUNTIME_DIR="$work/home/run"
data="$HOME/Documents/Brenwick/chimora"
mkdir -p "$data" && mkdir -m 700 "$XDG_RUNTIME_DIR"
sox -n -r 44100 -c 1 "$work/beep.wav" synth 0.3 sine 880 vol 0.8
days='"Sunday":{"IsEnabled":true},"Monday":{"IsEnabled":true},"Tuesday":{"IsEnabled":true},"Wednesday":{"IsEnabled":true},"Thursday":{"IsEnabled":true},"Friday":{"IsEnabled":true},"Saturday":{"IsEnabled":true}'
alert() { # alert id title enabled
    printf '{"Id":"%s","Title":"%s","SortOrder":0,"AlertSound":"%s","ReminderSound":"","StartTime":"00:00:00","EndTime":"23:59:59","AlertInterval":10,"ReminderOffset":0,"ReminderVolume":0,"AlertVolume":100,"IsEnabled":%s,%s}' \
        "$1" "$2" "$work/beep.wav" "$3" "$days"
}
printf '[%s,%s]' "$(alert a1 Water true)" "$(alert a2 Stretch false)" >"$data/alerts.json"
printf '{"TwentyFourHourClock":true}' >"$data/settings.json"
printf '[wave]\nfile=%s\n' "$work/out.wav" >"$work/alsoft.conf"
export ALSOFT_DRIVERS=wave ALSOFT_CONF="$work/alsoft.conf"

trayer --edge top --align right --widthtype request --height 24 --transparent false >/dev/null 2>&1 &
pids+=("$!")
sleep 1
"$exe" >"$work/app.log" 2>&1 &
app=$!; pids+=("$app")
check "the window shows" wait_for_count "$work/app.log" "Main window shown" 1
check "the stored alerts load" wait_for_count "$work/app.log" "Loaded alerts from database: 2" 1 1
# The audio libraries come with the first sound, readied a few seconds before it is due: the map is read first,
# and counts only while the first time is more than that lead away.
maps="$(cat "/proc/$app/maps")"
first_due=$(grep -m1 -oP 'Next alert time for Water: \K[0-9-]+ [0-9:]+' "$work/app.log")
[ -n "$first_due" ] && [ $(($(date -d "$first_due" +%s) - $(date +%s))) -gt 6 ] &&
    check "no audio library is loaded before the first sound" bash -c '! grep -q libsfml-audio <<<"$1"' _ "$maps"
# Every 10 seconds from midnight: the first time is at most 10 s away, the next 10 s later.
check "the switched-on alert sounds" wait_for_count "$work/app.log" "Sounding alert: Water" 1 12
check "and again at its next time" wait_for_count "$work/app.log" "Sounding alert: Water" 2 12
check "the switched-off alert never sounds" test "$(count "$work/app.log" "Sounding alert: Stretch")" -eq 0
sleep 0.5
check "the sound reached the sound card" louder_than 0.3
check "the sound module is loaded by then" grep -q "chimora-audio.so" "/proc/$app/maps"
shot list

read -r wx wy ww wh < <(xdotool search --onlyvisible --name "^Brenwick Chimora$" getwindowgeometry --shell |
    awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}')
# The first card's menu button sits at the right end of the card, the first row of the list.
menu_x=$((wx + ww - 53)); menu_y=$((wy + 127))
open_menu() { xdotool mousemove "$menu_x" "$menu_y" click 1; sleep 0.6; }

open_menu
shot menu
xdotool key Down Return # the first entry: "Disable Alert"
for _ in $(seq 1 50); do stored | grep -q '"Id":"a1"[^}]*"IsEnabled":false' && break; sleep 0.1; done
check "the file holds the alert switched off" bash -c "tr -d '\n' <'$data/alerts.json' | grep -q '\"Id\":\"a1\"[^}]*\"IsEnabled\":false'"
sounded=$(count "$work/app.log" "Sounding alert: Water")
sleep 12
check "a switched-off alert stays silent" test "$(count "$work/app.log" "Sounding alert: Water")" -eq "$sounded"
shot off

open_menu
xdotool key Down Return # now "Enable Alert"
check "switched on again, it sounds without a restart" wait_for_count "$work/app.log" "Sounding alert: Water" $((sounded + 1)) 12
check "the file holds the alert switched on" bash -c "tr -d '\n' <'$data/alerts.json' | grep -q '\"Id\":\"a1\"[^}]*\"IsEnabled\":true'"

open_menu
xdotool key Up Return # the last entry: "Delete Alert"
sleep 0.8
shot delete
xdotool key Return # Cancel is the default button
sleep 0.8
check "Enter in the delete dialog keeps the alert" grep -q '"Id":"a1"' "$data/alerts.json"
check "and it goes on sounding" wait_for_count "$work/app.log" "Sounding alert: Water" $((sounded + 2)) 12

open_menu
xdotool key Up Return
sleep 0.8
xdotool key shift+Tab space # from Cancel back to Delete
for _ in $(seq 1 50); do grep -q '"Id":"a1"' "$data/alerts.json" || break; sleep 0.1; done
check "Delete removes the alert from the file" bash -c "! grep -q '\"Id\":\"a1\"' '$data/alerts.json'"
check "the other alert stays" grep -q '"Id":"a2"' "$data/alerts.json"
sounded=$(count "$work/app.log" "Sounding alert: Water")
sleep 11
check "a deleted alert never sounds again" test "$(count "$work/app.log" "Sounding alert: Water")" -eq "$sounded"
shot deleted

kill -TERM "$app"; wait "$app"
check "the program ends cleanly" test $? -eq 0
echo "alerts: $passes passed, $failures failed"
[ "$failures" -eq 0 ] || { [ -n "${KEEP_LOGS:-}" ] && echo "logs in $work"; tail -30 "$work/app.log"; }
[ "$failures" -eq 0 ]
