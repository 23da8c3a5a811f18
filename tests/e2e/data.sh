#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The alert data as it is shared and damaged on a real desktop, in a real X session: a start in a second session
# of the same user (another runtime folder, one home) says so and leaves the first alone; a change another
# program makes to alerts.json shows in the running program; a damaged alerts.json is told on the alert page;
# and with a read-only data folder the editor still opens, and a new alert that cannot be saved is told and not
# left on screen.
# Usage: data.sh path/to/chimora   (starts its own Xvfb display and session bus); CHIMORA_SHOTS=folder keeps
# screenshots.
source "$(dirname "$0")/session.sh" "$@"
shot() { [ -n "${CHIMORA_SHOTS:-}" ] && import -window root "$CHIMORA_SHOTS/data-$1.png"; return 0; }
# A part of the window as drawn now: crop name width height x y (relative to the window).
crop() { import -window root -crop "$2x$3+$((wx + $4))+$((wy + $5))" "$work/crop-$1.png"; }
differs() { [ "$(compare -metric AE "$work/crop-$1.png" "$work/crop-$2.png" null: 2>&1)" != 0 ]; }
geometry() {
    read -r wx wy ww wh < <(xdotool search --onlyvisible --name "^Brenwick Chimora$" getwindowgeometry --shell |
        awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}')
}
days='"Sunday":{"IsEnabled":true},"Monday":{"IsEnabled":true},"Tuesday":{"IsEnabled":true},"Wednesday":{"IsEnabled":true},"Thursday":{"IsEnabled":true},"Friday":{"IsEnabled":true},"Saturday":{"IsEnabled":true}'
alert() { # alert id title
    printf '{"Id":"%s","Title":"%s","SortOrder":0,"AlertSound":"","ReminderSound":"","StartTime":"00:00:00","EndTime":"23:59:59","AlertInterval":3600,"ReminderOffset":0,"ReminderVolume":0,"AlertVolume":100,"IsEnabled":true,%s}' \
        "$1" "$2" "$days"
}

export HOME="$work/home"
data="$HOME/Documents/Brenwick/chimora"
mkdir -p "$data" && mkdir -m 700 "$work/run1" "$work/run2" "$work/run3"
printf '[%s]' "$(alert a1 Water)" >"$data/alerts.json"

# 1. A second session of the same user: told, exits 0, and the first instance is left alone.
XDG_RUNTIME_DIR="$work/run1" "$exe" >"$work/first.log" 2>&1 &
first=$!; pids+=("$first")
check "the first session's window shows" wait_for "$work/first.log" "DBG] Main window shown"
XDG_RUNTIME_DIR="$work/run2" "$exe" >"$work/second.log" 2>&1 &
second=$!; pids+=("$second")
check "the second session is told" wait_for "$work/second.log" "FTL] Chimora already runs in another session of this user"
message=""
for _ in $(seq 1 100); do message=$(xdotool search --onlyvisible --pid "$second" 2>/dev/null | head -1); [ -n "$message" ] && break; sleep 0.1; done
check "the second session shows a message" test -n "$message"
sleep 0.5
shot second-session
check "the second session shows no alert window" test "$(count "$work/second.log" "Main window shown")" -eq 0
# Its OK button, at the foot of its right side (no window manager here to give it the keyboard).
if [ -n "$message" ]; then
    read -r mx my mw mh < <(xdotool getwindowgeometry --shell "$message" |
        awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}')
    xdotool mousemove $((mx + mw - 50)) $((my + mh - 24)) click 1
fi
wait "$second"
check "the second session exits 0 once the message is closed" test $? -eq 0
check "the first session is not asked to come forward" test "$(count "$work/first.log" "Show window click event")" -eq 0

# 2. Another program replaces alerts.json: the running program shows its alerts, and its own saves are not
#    taken for such a change.
printf '[%s,%s]' "$(alert b1 Tea)" "$(alert a1 Water)" >"$data/alerts.json.new"
mv "$data/alerts.json.new" "$data/alerts.json"
check "a change by another program is taken in" \
    wait_for "$work/first.log" "alerts.json was changed by another program; showing its 2 alerts"
sleep 1.5
check "and taken in once" test "$(count "$work/first.log" "alerts.json was changed by another program")" -eq 1
shot reloaded
kill -TERM "$first"; wait "$first"

# 3. A damaged alerts.json is told above the (empty) list, with the name of the copy kept of it.
printf '[{"Title":' >"$data/alerts.json"
XDG_RUNTIME_DIR="$work/run3" "$exe" >"$work/damaged.log" 2>&1 &
damaged=$!; pids+=("$damaged")
check "the window shows over a damaged file" wait_for "$work/damaged.log" "DBG] Main window shown"
copy=$(cd "$data" && ls alerts.json.unreadable-* 2>/dev/null | head -1)
check "a copy of the damaged file is kept" test -n "$copy"
sleep 1
geometry
import -window root "$work/damaged.png"
shot damaged
# The bar's light red fills the top of the page, where the page is otherwise plain.
check "the bar shows above the placeholder" test "$(convert "$work/damaged.png" -format "%[hex:p{$((wx + 500)),$((wy + 25))}]" info:)" = FDE7E9
kill -TERM "$damaged"; wait "$damaged"

# 4. A read-only data folder (a read-only mount of its own): the editor opens all the same, with the system
#    sounds, and a new alert that cannot be saved is told and is not left on screen.
rm -f "$data"/alerts.json*
XDG_RUNTIME_DIR="$work/run3" unshare -m --propagation private bash -c \
    'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && exec "$2"' _ "$data" "$exe" >"$work/ro.log" 2>&1 &
ro=$!; pids+=("$ro")
check "the window shows over a read-only data folder" wait_for "$work/ro.log" "DBG] Main window shown"
sleep 1
geometry
# The page's top right corner: plain page, away from every button, until a dialog's smoke covers it.
crop empty 100 50 $((ww - 120)) 10
crop empty-list 400 200 $((ww / 2 - 200)) 120
xdotool mousemove $((wx + ww / 2 + 24)) $((wy + 241)) click 1
sleep 1.5
crop editor 100 50 $((ww - 120)) 10
shot read-only-editor
check "Create Alert opens the editor" differs empty editor
xdotool key Return # the dialog's default button: "Create Alert"
check "the failed save is logged" wait_for "$work/ro.log" "ERR] Unable to write alerts json file"
sleep 1
shot read-only-message
crop message 100 50 $((ww - 120)) 10
check "and told in a message over the window" differs empty message
xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2 + 50)) click 1 # its "Ok" button
sleep 1
crop after 100 50 $((ww - 120)) 10
crop after-list 400 200 $((ww / 2 - 200)) 120
shot read-only-after
check "the message is closed" bash -c "[ \"\$(compare -metric AE '$work/crop-empty.png' '$work/crop-after.png' null: 2>&1)\" = 0 ]"
check "the new alert is not left on screen" bash -c "[ \"\$(compare -metric AE '$work/crop-empty-list.png' '$work/crop-after-list.png' null: 2>&1)\" = 0 ]"
check "nothing was written" test ! -e "$data/alerts.json"
kill -TERM "$ro"; wait "$ro"

echo "data: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
