#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program in a real X session with a tray host: it starts hidden when asked to, a second start brings the
# window back, and "Exit Application" in the tray menu ends it with code 0.
# Usage: tray.sh path/to/chimora   (starts its own Xvfb display and session bus)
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

echo "tray: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
