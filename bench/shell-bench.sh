#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures a desktop program the way a user meets it, in a fresh home under Xvfb:
#   time to first frame, resident memory once idle with the window shown and hidden, CPU time over an idle
#   minute, and how a drag-resize of the window goes.
# Usage: bench/shell-bench.sh [--idle SECONDS] [--ready TEXT] [--title TITLE] [--hidden-file PATH TEXT] COMMAND [ARGS...]
#   --ready  a line the program prints when its first frame is on screen (default: "Main window shown");
#            without it the script waits for a visible window with the title.
#   --title  the window title (default: "Brenwick Chimora").
#   --hidden-file  a file (relative to the fresh home) that makes the program start hidden in the tray; a
#            second run with it measures the hidden program. For this program:
#            --hidden-file Documents/Brenwick/chimora/settings.json '{"StartMinimized":true}'
# Runs itself under xvfb-run when no display is set.
set -uo pipefail
idle=60
ready="Main window shown"
title="Brenwick Chimora"
hidden_path=""
hidden_text=""
while [ $# -gt 0 ]; do
    case "$1" in
        --idle) idle="$2"; shift 2 ;;
        --ready) ready="$2"; shift 2 ;;
        --title) title="$2"; shift 2 ;;
        --hidden-file) hidden_path="$2"; hidden_text="$3"; shift 3 ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--idle S] [--ready TEXT] [--title TITLE] COMMAND [ARGS...]" >&2; exit 2; }
export QT_QPA_PLATFORM=xcb
if [ -z "${DISPLAY:-}" ]; then
    extra=()
    [ -n "$hidden_path" ] && extra=(--hidden-file "$hidden_path" "$hidden_text")
    exec xvfb-run -a -s '-screen 0 1280x800x24' "$0" --idle "$idle" --ready "$ready" --title "$title" "${extra[@]}" "$@"
fi

work="$(mktemp -d)"
trap 'kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/.config" XDG_STATE_HOME="$work/.local/state"
mkdir -m 700 "$XDG_RUNTIME_DIR"

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
now_ms() { date +%s%3N; }
window() { xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -1; }

start=$(now_ms)
"$@" >"$work/out.log" 2>&1 &
pid=$!
first=""
for _ in $(seq 1 600); do
    if grep -qF -- "$ready" "$work/out.log" 2>/dev/null || { [ -z "$ready" ] && [ -n "$(window)" ]; }; then
        first=$(( $(now_ms) - start )); break
    fi
    sleep 0.01
done
echo "first frame: ${first:-not seen} ms"

sleep 5
echo "idle RSS, window shown: $(rss_kb "$pid") kB"

win="$(window)"
if [ -n "$win" ]; then
    # A drag-resize: 60 sizes in a row, as fast as the program takes them.
    t0=$(now_ms)
    for i in $(seq 1 60); do xdotool windowsize "$win" $((820 + i * 5)) $((520 + i * 3)); done
    echo "drag-resize: 60 sizes in $(( $(now_ms) - t0 )) ms"
    sleep 1
    settings=$(find "$work" -name settings.json 2>/dev/null | head -1)
    [ -n "$settings" ] && echo "stored size after the drag: $(grep -oE '"Width":[0-9.]+,"Height":[0-9.]+' "$settings")"
fi

c0=$(cpu_ticks "$pid")
sleep "$idle"
c1=$(cpu_ticks "$pid")
hz=$(getconf CLK_TCK)
echo "CPU over ${idle} s idle: $(awk -v t=$((c1 - c0)) -v hz="$hz" 'BEGIN { printf "%.2f s", t / hz }')"

if [ -n "$hidden_path" ]; then
    kill "$pid"; wait "$pid" 2>/dev/null
    rm -rf "$work"/* "$work"/.[!.]* 2>/dev/null
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    mkdir -p "$work/$(dirname "$hidden_path")"
    printf '%s' "$hidden_text" >"$work/$hidden_path"
    "$@" >"$work/out.log" 2>&1 &
    pid=$!
    sleep 8
    echo "idle RSS, started hidden in the tray: $(rss_kb "$pid") kB"
    c0=$(cpu_ticks "$pid")
    sleep "$idle"
    c1=$(cpu_ticks "$pid")
    echo "CPU over ${idle} s idle, hidden: $(awk -v t=$((c1 - c0)) -v hz="$hz" 'BEGIN { printf "%.2f s", t / hz }')"
fi
