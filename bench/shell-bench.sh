#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures a desktop program the way a user meets it, each start in a fresh home under Xvfb with a tray host,
# and every program given or found the same way in the same run:
#   time from start to its first mapped window, resident memory with the window shown and (for a program that
#   can start hidden in the tray) started hidden, in interleaved rounds with medians, spreads and paired
#   ratios against a minimal Qt Quick Controls window and against whichever peer programs are installed;
#   then, for the program given, CPU time over an idle spell and how a drag-resize of its window goes.
# Each start runs in a PID namespace of its own where the system allows one, so copies of the same program
# that this user runs elsewhere neither count as a running instance nor get measured by mistake. The first
# mapped window is seen by an Xlib watcher that waits on X events, not by polling.
# Usage: bench/shell-bench.sh [--rounds N] [--settle S] [--idle S] [--title TITLE] [--no-peers]
#                             [--peer NAME TITLE COMMAND]... [--hidden-file PATH TEXT] COMMAND [ARGS...]
#   --rounds  interleaved rounds (default 10); each round starts every program once, in a rotating order.
#   --settle  seconds after the first window before memory is read (default 3).
#   --idle    seconds of idle CPU measured once at the end (default 60; 0 skips it and the drag-resize).
#   --title   the program's window title (default "Brenwick Chimora"; empty: its first large top-level window).
#   --peer NAME TITLE COMMAND  one more program to compare against (say, an older build); may repeat.
#   --hidden-file  a file (relative to the fresh home) that makes the program start hidden in the tray. For
#            this program: --hidden-file Documents/Brenwick/chimora/settings.json '{"StartMinimized":true}'
# Runs itself under xvfb-run and dbus-run-session when no display is set. Needs a C and a C++ compiler, the
# X11 headers and Qt's development files for its two small tools, which it builds once into a cache folder.
set -uo pipefail
export LC_ALL=C
rounds=10
settle=3
idle=60
title="Brenwick Chimora"
peers=1
hidden_path=""
hidden_text=""
extra=()
args=("$@")
while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) rounds="$2"; shift 2 ;;
        --settle) settle="$2"; shift 2 ;;
        --idle) idle="$2"; shift 2 ;;
        --title) title="$2"; shift 2 ;;
        --no-peers) peers=0; shift ;;
        --peer) extra+=("$2|$3|$4"); shift 4 ;;
        --hidden-file) hidden_path="$2"; hidden_text="$3"; shift 3 ;;
        --ready) shift 2 ;; # accepted for older callers; the first mapped window is the measure now
        *) break ;;
    esac
done
[ $# -gt 0 ] || { sed -n '12,21p' "$0" >&2; exit 2; }
subject=("$@")
here="$(cd "$(dirname "$0")" && pwd)"
export QT_QPA_PLATFORM=xcb
if [ -z "${DISPLAY:-}" ]; then
    session=()
    command -v dbus-run-session >/dev/null && session=(dbus-run-session --)
    exec xvfb-run -a -s '-screen 0 1280x800x24' "${session[@]}" "$0" "${args[@]}"
fi

# The tools, built once per version of their sources.
tools="${XDG_CACHE_HOME:-$HOME/.cache}/chimora-bench/$(cat "$here/tools/map-watch.c" "$here/tools/MinimalWindow.cpp" | md5sum | cut -c1-12)"
if [ ! -x "$tools/map-watch" ] || [ ! -x "$tools/minimal-window" ]; then
    mkdir -p "$tools"
    cc -O2 -o "$tools/map-watch" "$here/tools/map-watch.c" -lX11 || { echo "cannot build map-watch" >&2; exit 1; }
    # shellcheck disable=SC2046
    c++ -O2 -fPIC -std=c++17 -o "$tools/minimal-window" "$here/tools/MinimalWindow.cpp" \
        $(pkg-config --cflags --libs Qt6Quick Qt6Qml Qt6Gui Qt6Core) || { echo "cannot build minimal-window" >&2; exit 1; }
fi

# Programs: name, window title ("" = first large window), command.
names=(program minimal)
titles=("$title" "Minimal Window")
commands=("$(printf '%q ' "${subject[@]}")" "$tools/minimal-window")
for peer in "${extra[@]}"; do
    IFS='|' read -r name peer_title peer_command <<<"$peer"
    names+=("$name"); titles+=("$peer_title"); commands+=("$peer_command")
done
if [ "$peers" -eq 1 ]; then
    for peer in "workrave|Workrave|workrave" "gnome-clocks|Clocks|gnome-clocks" "kalarm||kalarm" "safeeyes||safeeyes"; do
        IFS='|' read -r name peer_title peer_command <<<"$peer"
        command -v "${peer_command%% *}" >/dev/null || continue
        names+=("$name"); titles+=("$peer_title"); commands+=("$peer_command")
    done
fi
count=${#names[@]}

namespace=()
if unshare -p -f --mount-proc true 2>/dev/null; then
    namespace=(unshare -p -f --mount-proc)
elif unshare -U --map-current-user -p -f --mount-proc true 2>/dev/null; then
    namespace=(unshare -U --map-current-user -p -f --mount-proc)
else
    echo "note: no PID namespace here; other copies of a program this user runs can count as its running instance"
fi

work="$(mktemp -d)"
launcher=""
cleanup() { [ -n "$launcher" ] && kill -KILL "$launcher" 2>/dev/null; [ -n "${tray:-}" ] && kill "$tray" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
if command -v trayer >/dev/null; then
    trayer --edge top --align right --widthtype request --height 24 --transparent false >/dev/null 2>&1 &
    tray=$!
    sleep 1
else
    echo "note: no tray host (trayer); a program cannot start hidden in the tray"
fi

fresh_home() {
    rm -rf "$work/home"
    mkdir -p "$work/home"
    export HOME="$work/home" XDG_RUNTIME_DIR="$work/home/run" XDG_CONFIG_HOME="$work/home/.config"
    export XDG_STATE_HOME="$work/home/.local/state" XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}
# Starts a command line in its own PID namespace (inside, a shell is the init that reaps, the program its
# child); sets launcher and program (the program's process id as seen from here) and start_us.
launch() {
    "${namespace[@]}" bash -c 'echo "${EPOCHREALTIME/./}" >"$1"; shift; eval "exec $1" >"$2" 2>&1 & wait' \
        launch "$work/start" "$1" "$work/out.log" &
    launcher=$!
    program=""
    for _ in $(seq 1 200); do
        if [ ${#namespace[@]} -gt 0 ]; then
            init=$(cat "/proc/$launcher/task/$launcher/children" 2>/dev/null | awk '{print $1}')
            [ -n "$init" ] && program=$(cat "/proc/$init/task/$init/children" 2>/dev/null | awk '{print $1}')
        else
            program=$(cat "/proc/$launcher/task/$launcher/children" 2>/dev/null | awk '{print $1}')
        fi
        [ -n "$program" ] && [ -s "$work/start" ] && break
        sleep 0.005
    done
    start_us=$(cat "$work/start" 2>/dev/null)
}
stop() {
    [ -n "$program" ] && kill -TERM "$program" 2>/dev/null
    for _ in $(seq 1 50); do kill -0 "$launcher" 2>/dev/null || break; sleep 0.05; done
    kill -KILL "$launcher" 2>/dev/null
    [ -n "${init:-}" ] && kill -KILL "$init" 2>/dev/null
    wait "$launcher" 2>/dev/null
    launcher=""
}
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null; }

# One start with a window: map time (ms) and RSS (kB) after settling, or "-" for what was not seen.
measure_shown() { # index
    fresh_home
    "$tools/map-watch" "${titles[$1]}" 15000 >"$work/watch" 2>&1 &
    local watcher=$!
    # Only its start is waited for this way; the mapped window itself is an X event it waits on.
    for _ in $(seq 1 400); do grep -q watching "$work/watch" 2>/dev/null && break; sleep 0.005; done
    launch "${commands[$1]}"
    wait "$watcher"
    local mapped
    mapped=$(sed -n 2p "$work/watch")
    if [ -n "$mapped" ] && [ -n "$start_us" ]; then
        map_ms=$(awk -v a="$mapped" -v b="$start_us" 'BEGIN { printf "%.1f", (a - b) / 1000 }')
        # Processor time of all its threads by then: on a busy machine far steadier than the wall clock.
        cpu_ms=$(cat /proc/"$program"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { printf "%.1f", t / 1e6 }')
    else
        map_ms="-"; cpu_ms="-"
    fi
    sleep "$settle"
    rss=$(rss_kb "$program"); rss=${rss:--}
    stop
}
measure_hidden() {
    fresh_home
    mkdir -p "$HOME/$(dirname "$hidden_path")"
    printf '%s' "$hidden_text" >"$HOME/$hidden_path"
    launch "${commands[0]}"
    sleep $((settle + 2))
    hidden_rss=$(rss_kb "$program"); hidden_rss=${hidden_rss:--}
    stop
}

declare -A map rss cpu
hidden=()
for round in $(seq 1 "$rounds"); do
    for k in $(seq 0 $((count - 1))); do
        i=$(( (k + round) % count ))
        measure_shown "$i"
        map[$i,$round]=$map_ms; rss[$i,$round]=$rss; cpu[$i,$round]=$cpu_ms
    done
    if [ -n "$hidden_path" ]; then measure_hidden; hidden+=("$hidden_rss"); fi
    echo "round $round: $(for i in $(seq 0 $((count - 1))); do printf '%s %s ms (cpu %s) %s kB; ' "${names[$i]}" "${map[$i,$round]}" "${cpu[$i,$round]}" "${rss[$i,$round]}"; done)${hidden_path:+hidden ${hidden[-1]} kB}"
done

# "median min max" of the numbers given (dashes left out), in the printf format given first
stats() { local format="$1"; shift; printf '%s\n' "$@" | grep -v '^-$' | sort -g | awk -v f="$format" '{ v[NR] = $1 }
    END { if (NR == 0) { print "- - -"; exit }
          m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf f " " f " " f "\n", m, v[1], v[NR] }'; }
megabytes() { awk -v k="$1" 'BEGIN { if (k == "-") print "-"; else printf "%.1f", k / 1024 }'; }
echo
echo "medians of $rounds rounds (min-max); first window = start to first mapped window"
for i in $(seq 0 $((count - 1))); do
    maps=(); mems=(); cpus=()
    for round in $(seq 1 "$rounds"); do
        maps+=("${map[$i,$round]}"); mems+=("${rss[$i,$round]}"); cpus+=("${cpu[$i,$round]}")
    done
    read -r mm m0 m1 <<<"$(stats %.1f "${maps[@]}")"
    read -r cm c0 c1 <<<"$(stats %.1f "${cpus[@]}")"
    read -r rm r0 r1 <<<"$(stats %.0f "${mems[@]}")"
    printf '  %-14s first window %7s ms (%s-%s), CPU by then %s ms (%s-%s)   RSS shown %6s MB (%s-%s)\n' \
        "${names[$i]}" "$mm" "$m0" "$m1" "$cm" "$c0" "$c1" "$(megabytes "$rm")" "$(megabytes "$r0")" "$(megabytes "$r1")"
done
if [ -n "$hidden_path" ]; then
    read -r hm h0 h1 <<<"$(stats %.0f "${hidden[@]}")"
    printf '  %-14s RSS started hidden in the tray %s MB (%s-%s)\n' "${names[0]}" "$(megabytes "$hm")" \
        "$(megabytes "$h0")" "$(megabytes "$h1")"
fi
echo "paired ratios ${names[0]} / other, one per round: median (min-max)"
for i in $(seq 1 $((count - 1))); do
    tr=(-); mr=(-); cr=(-)
    for round in $(seq 1 "$rounds"); do
        a=${map[0,$round]}; b=${map[$i,$round]}
        [ "$a" != "-" ] && [ "$b" != "-" ] && tr+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f", a / b }')")
        a=${cpu[0,$round]}; b=${cpu[$i,$round]}
        [ "$a" != "-" ] && [ "$b" != "-" ] && cr+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f", a / b }')")
        a=${rss[0,$round]}; b=${rss[$i,$round]}
        [ "$a" != "-" ] && [ "$b" != "-" ] && mr+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f", a / b }')")
    done
    read -r tm t0 t1 <<<"$(stats %.2f "${tr[@]}")"
    read -r qm q0 q1 <<<"$(stats %.2f "${mr[@]}")"
    read -r km k0 k1 <<<"$(stats %.2f "${cr[@]}")"
    printf '  vs %-12s first window %s (%s-%s), CPU by then %s (%s-%s)   RSS shown %s (%s-%s)\n' "${names[$i]}" \
        "$tm" "$t0" "$t1" "$km" "$k0" "$k1" "$qm" "$q0" "$q1"
done

[ "$idle" -gt 0 ] || exit 0
# The program given, once more: a drag-resize of its window, then its CPU time over an idle spell.
fresh_home
launch "${commands[0]}"
sleep "$settle"
win="$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -1)"
if [ -n "$title" ] && [ -n "$win" ]; then
    t0=$(date +%s%3N)
    for s in $(seq 1 60); do xdotool windowsize "$win" $((820 + s * 5)) $((520 + s * 3)); done
    echo "drag-resize: 60 sizes in $(( $(date +%s%3N) - t0 )) ms"
    sleep 1
    settings=$(find "$HOME" -name settings.json 2>/dev/null | head -1)
    [ -n "$settings" ] && echo "stored size after the drag: $(grep -oE '"Width":[0-9.]+,"Height":[0-9.]+' "$settings")"
fi
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
c0=$(cpu_ticks "$program"); sleep "$idle"; c1=$(cpu_ticks "$program")
echo "CPU over ${idle} s idle, window shown: $(awk -v t=$((c1 - c0)) -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f s", t / hz }')"
stop
