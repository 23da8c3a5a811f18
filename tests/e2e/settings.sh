#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The settings page as a user meets it, in a real X session with a fresh home: opening it writes nothing and
# starts nothing, choosing the dark theme is stored and turns the window dark at once, a hand edit of
# settings.json takes effect within a second, and a damaged one is told on the page.
# Usage: settings.sh path/to/chimora   (starts its own Xvfb display and session bus); CHIMORA_SHOTS=folder keeps
# screenshots of the page in light, dark, at the smallest window size and with About open.
source "$(dirname "$0")/session.sh" "$@"
shot() { [ -n "${CHIMORA_SHOTS:-}" ] && import -window "$win" "$CHIMORA_SHOTS/settings-$1.png"; return 0; }
# The window's pixel at x y (from its top left) as "r g b".
pixel() {
    import -window "$win" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3/p' | awk '{printf "%d %d %d\n", $1, $2, $3}'
}
dark_at() { read -r r g b < <(pixel "$1" "$2"); [ "$r" -lt 80 ] && [ "$g" -lt 80 ] && [ "$b" -lt 80 ]; }
light_at() { read -r r g b < <(pixel "$1" "$2"); [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ]; }
stamp() { stat -c '%Y.%y' "$data/settings.json"; }

export HOME="$work/home" XDG_RUNTIME_DIR="$work/home/run" XDG_CONFIG_HOME="$work/home/.config"
data="$HOME/Documents/Brenwick/chimora"
mkdir -p "$data" && mkdir -m 700 "$XDG_RUNTIME_DIR"
export ALSOFT_DRIVERS=null

"$exe" >"$work/app.log" 2>&1 &
app=$!; pids+=("$app")
check "the window shows" wait_for_count "$work/app.log" "Main window shown" 1
win="$(xdotool search --sync --onlyvisible --name "^Brenwick Chimora$" | head -1)"
# The first layout's size is the only write of start-up.
for _ in $(seq 1 50); do [ -f "$data/settings.json" ] && break; sleep 0.1; done
sleep 1
before="$(cat "$data/settings.json")"; stamp_before="$(stamp)"
reads_before="$(count "$work/app.log" "Preventing")"

read -r ww wh < <(xdotool getwindowgeometry --shell "$win" | awk -F= '/^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print w, h}')
# The Settings entry is the last one of the navigation pane, at its foot.
xdotool mousemove --window "$win" 24 $((wh - 28)) click 1
sleep 1.5
shot light
check "opening the page writes nothing" test "$(cat "$data/settings.json")" = "$before"
check "and leaves the file's time alone" test "$(stamp)" = "$stamp_before"
check "no start-at-login entry appears" test ! -e "$XDG_CONFIG_HOME/autostart/chimora.desktop"
check "no keep-awake request is made" test "$(count "$work/app.log" "Preventing")" -eq "$reads_before"
check "the window starts light" light_at $((ww - 6)) $((wh - 6))

# The App Theme box is the first control, at the right end of the first card; Down moves through its list.
xdotool mousemove --window "$win" $((ww - 111)) 104 click 1
sleep 0.5
xdotool key Down Down Return
sleep 1
shot dark
check "Dark is stored" grep -q '"SystemTheme":"Dark"' "$data/settings.json"
check "and the window is dark at once" dark_at $((ww - 6)) $((wh - 6))

xdotool windowsize "$win" 800 500
sleep 1.5
shot minimum
# At the foot of the page the About card opens to the version and the legal notice.
xdotool mousemove --window "$win" 400 250 click 5 click 5 click 5 click 5 click 5 click 5 click 5 click 5
sleep 0.8
xdotool mousemove --window "$win" 400 $((500 - 62)) click 1
sleep 0.5
xdotool mousemove --window "$win" 400 250 click 5 click 5 click 5 click 5
sleep 0.8
shot about

# Changed by hand (written beside and renamed over, as editors and sync tools do) while the program runs.
edit() { printf '%s' "$1" >"$data/settings.json.edit" && mv "$data/settings.json.edit" "$data/settings.json"; }
scroll() { xdotool mousemove --window "$win" 400 250; for _ in $(seq 1 "$2"); do xdotool click "$1"; done; sleep 0.8; }
edit '{"SystemTheme":"Light","TwentyFourHourClock":true}'
sleep 1
check "a hand edit turns the window light within a second" light_at $((800 - 6)) $((500 - 6))
scroll 4 12
shot light-800x500
scroll 5 4
shot light-800x500-settings
edit '{"SystemTheme":"Dark","TwentyFourHourClock":true}'
sleep 1
check "and dark again" dark_at $((800 - 6)) $((500 - 6))
shot dark-800x500-settings
scroll 4 12
shot dark-800x500
edit '{"SystemTheme":"Dark",}'
check "a damaged file is kept" wait_for "$work/app.log" "Unreadable settings file kept as"
sleep 1
check "and what is in force stays: still dark" dark_at $((800 - 6)) $((500 - 6))
shot damaged-800x500
check "the damaged file is left for the user" test -n "$(ls "$data"/settings.json.unreadable-* 2>/dev/null)"

kill -TERM "$app"; wait "$app"
check "the program ends cleanly" test $? -eq 0
echo "settings: $passes passed, $failures failed"
[ "$failures" -eq 0 ] || { [ -n "${KEEP_LOGS:-}" ] && echo "logs in $work"; tail -30 "$work/app.log"; }
[ "$failures" -eq 0 ]
