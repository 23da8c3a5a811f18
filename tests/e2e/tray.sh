#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program in a real X session with a tray host: it starts hidden when asked to, a second start brings the
# window back, and "Exit Application" in the tray menu ends it with code 0. Under a window manager with a
# notification service, closing the window leaves the alerts sounding, told once ever by a notification; with
# "Keep running when the window is closed" off, closing ends the program.
# Usage: tray.sh path/to/chimora   (starts its own Xvfb display and session bus, in a PID namespace of its own
# where allowed, so the stand-in desktop's processes are its own)
if [ -z "${CHIMORA_TRAY_NAMESPACE:-}" ] && unshare -p -f --mount-proc true 2>/dev/null; then
    export CHIMORA_TRAY_NAMESPACE=1
    # A shell is the namespace's init, so that the display server's ready signal reaches its starter.
    exec unshare -p -f --mount-proc bash -c '"$@" & wait $!' tray "$0" "$@"
fi
source "$(dirname "$0")/session.sh" "$@"
visible() { xdotool search --onlyvisible --name "^Brenwick Chimora$" >/dev/null 2>&1; }

export HOME="$work/home" XDG_RUNTIME_DIR="$work/home/run"
mkdir -p "$HOME/Documents/Brenwick/chimora" && mkdir -m 700 "$XDG_RUNTIME_DIR"
printf '{"StartMinimized":true}' >"$HOME/Documents/Brenwick/chimora/settings.json"

trayer --edge top --align right --widthtype request --height 24 --transparent false >/dev/null 2>&1 &
pids+=("$!")
sleep 1

"$exe" >"$work/first.log" 2>&1 &
first=$!; pids+=("$first")
check "starts" wait_for "$work/first.log" "DBG] On Loaded"
sleep 1
check "starts hidden when asked to" bash -c '! xdotool search --onlyvisible --name "^Brenwick Chimora$"'

"$exe" >"$work/second.log" 2>&1
check "second start exits 0" test $? -eq 0
check "the window comes back" wait_for "$work/first.log" "DBG] App returned to normal"
sleep 0.5
check "the window is on screen" visible
[ -n "${CHIMORA_SHOTS:-}" ] && import -window root "$CHIMORA_SHOTS/restored.png"

# The tray icon sits at the top right; its menu opens on a right click and ends with "Exit Application".
xdotool mousemove 1270 12 click 3
sleep 1
[ -n "${CHIMORA_SHOTS:-}" ] && import -window root "$CHIMORA_SHOTS/menu.png"
# Up from the top of an open menu wraps to its last entry, "Exit Application"; keys do not depend on the
# menu's layout.
xdotool key Up Return
for _ in $(seq 1 100); do kill -0 "$first" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$first" 2>/dev/null; then
    [ -n "${CHIMORA_SHOTS:-}" ] && import -window root "$CHIMORA_SHOTS/exit-failed.png"
    kill -KILL "$first"
fi
wait "$first"
code=$?
check "Exit Application ends the program with code 0" test "$code" -eq 0
[ "$code" -eq 0 ] || { echo "exit code $code:"; tail -40 "$work/first.log"; }

# Closing the window under a window manager, with a notification service watched on the session bus.
openbox >/dev/null 2>&1 &
pids+=("$!")
dunst >/dev/null 2>&1 &
pids+=("$!")
dbus-monitor --session "interface='org.freedesktop.Notifications',member='Notify'" >"$work/notify.log" 2>&1 &
pids+=("$!")
sleep 1
data="$HOME/Documents/Brenwick/chimora"
sox -n -r 44100 -c 1 "$work/beep.wav" synth 0.3 sine 880 vol 0.8
days='"Sunday":{"IsEnabled":true},"Monday":{"IsEnabled":true},"Tuesday":{"IsEnabled":true},"Wednesday":{"IsEnabled":true},"Thursday":{"IsEnabled":true},"Friday":{"IsEnabled":true},"Saturday":{"IsEnabled":true}'
printf '[{"Id":"a1","Title":"Water","SortOrder":0,"AlertSound":"%s","ReminderSound":"","StartTime":"00:00:00","EndTime":"23:59:59","AlertInterval":10,"ReminderOffset":0,"ReminderVolume":0,"AlertVolume":100,"IsEnabled":true,%s}]' \
    "$work/beep.wav" "$days" >"$data/alerts.json"
printf '{}' >"$data/settings.json"
printf '[wave]\nfile=%s\n' "$work/out.wav" >"$work/alsoft.conf"
export ALSOFT_DRIVERS=wave ALSOFT_CONF="$work/alsoft.conf"
notices() { count "$work/notify.log" "Chimora keeps running"; }
# The loudest sample the sound card was given after the first seconds (0 to 1).
loudest_after() { sox "$work/out.wav" -n trim "$1" stat 2>&1 | awk '/Maximum amplitude/ {print $3}'; }
seconds_written() { sox "$work/out.wav" -n stat 2>&1 | awk '/Length \(seconds\)/ {print $3}'; }

"$exe" >"$work/close.log" 2>&1 &
app=$!; pids+=("$app")
check "the window shows" wait_for "$work/close.log" "Main window shown"
check "the alert sounds" wait_for_count "$work/close.log" "Sounding alert: Water" 1 12
sleep 1
wmctrl -c "Brenwick Chimora"
check "closing takes the window to the tray" wait_for "$work/close.log" "DBG] Main window closed to the tray"
sleep 0.5
check "the window leaves the screen" bash -c '! xdotool search --onlyvisible --name "^Brenwick Chimora$"'
check "a notification says that Chimora keeps running" wait_for "$work/notify.log" "Chimora keeps running"
check "and how to end it" grep -q '"Exit Application" in the tray menu ends Chimora' "$work/notify.log"
closed_at="$(seconds_written)"
sounded=$(count "$work/close.log" "Sounding alert: Water")
check "the alert sounds after the window closed" wait_for_count "$work/close.log" "Sounding alert: Water" $((sounded + 1)) 12
sleep 1
check "and reaches the sound card" awk -v a="$(loudest_after "$closed_at")" 'BEGIN { exit !(a > 0.3) }'
check "the program lives on" kill -0 "$app"
[ -n "${CHIMORA_SHOTS:-}" ] && import -window root "$CHIMORA_SHOTS/closed.png"

"$exe" >>"$work/second.log" 2>&1
check "a second start brings the closed window back" wait_for "$work/close.log" "DBG] App returned to normal"
sleep 1
wmctrl -c "Brenwick Chimora"
check "closed again, it goes to the tray again" wait_for_count "$work/close.log" "DBG] Main window closed to the tray" 2
kill -TERM "$app"; wait "$app"
"$exe" >"$work/restarted.log" 2>&1 &
app=$!; pids+=("$app")
check "restarted, the window shows" wait_for "$work/restarted.log" "Main window shown"
sleep 1
wmctrl -c "Brenwick Chimora"
check "and closes to the tray" wait_for "$work/restarted.log" "DBG] Main window closed to the tray"
sleep 1
check "told only once ever, across restarts" test "$(notices)" -eq 1
kill -TERM "$app"; wait "$app"

printf '{"KeepRunningWhenClosed":false}' >"$data/settings.json"
"$exe" >"$work/off.log" 2>&1 &
app=$!; pids+=("$app")
check "with keep running off, the window shows" wait_for "$work/off.log" "Main window shown"
sleep 1
wmctrl -c "Brenwick Chimora"
for _ in $(seq 1 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && kill -KILL "$app"
wait "$app"
check "closing the window ends the program with code 0" test $? -eq 0

echo "tray: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
