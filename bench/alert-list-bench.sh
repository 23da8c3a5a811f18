#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window with a large alert list against an empty one: time from start to the first frame and resident memory
# once shown, each in a fresh home, in alternating rounds under one Xvfb.
# Usage: bench/alert-list-bench.sh BUILD_FOLDER [ROUNDS]   (a Release build with -DCHIMORA_BENCH=ON)
set -euo pipefail
# The first frame is told by a debug line, which the shipped configuration leaves out.
export CHIMORA_ENVIRONMENT=Development
build="$(realpath "$1")"; rounds="${2:-5}"
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s '-screen 0 1280x800x24' "$0" "$@"; fi
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
"$build/bench/scheduler_bench" --write-db "$work/alerts.json"
# start_once FILE|none: prints "milliseconds-to-first-frame rss-KiB"
start_once() {
    local home; home="$(mktemp -d "$work/home.XXXXXX")"
    mkdir -p "$home/Documents/Brenwick/chimora" && mkdir -m 700 "$home/run"
    [ "$1" = none ] || cp "$1" "$home/Documents/Brenwick/chimora/alerts.json"
    local start end pid
    start=$(date +%s%N)
    HOME="$home" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb ALSOFT_DRIVERS=null "$build/app/chimora" >"$home/log" 2>&1 &
    pid=$!
    for _ in $(seq 1 4000); do grep -q "Main window shown" "$home/log" && break; sleep 0.005; done
    end=$(date +%s%N)
    sleep 1
    echo "$(((end - start) / 1000000)) $(awk '/VmRSS/ {print $2}' "/proc/$pid/status")"
    kill "$pid"; wait "$pid" 2>/dev/null || true
}
for r in $(seq 1 "$rounds"); do
    echo "empty $(start_once none)"
    echo "10000 $(start_once "$work/alerts.json")"
done | awk '{ ms[$1] = ms[$1] " " $2; kib[$1] = kib[$1] " " $3 }
    END { for (k in ms) printf "%-6s first frame ms:%s   RSS KiB:%s\n", k, ms[k], kib[k] }'
