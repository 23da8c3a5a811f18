#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program checks on the real executable: start-up, the single-instance hand-over, a clean exit, and
# start-up without a logging configuration. Usage: program.sh path/to/chimora
set -uo pipefail
# The checks follow the program's debug lines, which the shipped configuration leaves out.
export CHIMORA_ENVIRONMENT=Development
exe="$(realpath "$1")"
work="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done; [ -n "${KEEP_LOGS:-}" ] || rm -rf "$work"; }
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen
failures=0
passes=0
check() { # check "what" condition...
    local what="$1"; shift
    if "$@"; then passes=$((passes + 1)); else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
fresh_home() {
    local home; home="$(mktemp -d "$work/home.XXXXXX")"
    mkdir -m 700 "$home/run"
    echo "$home"
}
wait_for() { # wait_for file text [seconds]
    for _ in $(seq 1 $((${3:-20} * 10))); do grep -qF -- "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
    echo "timed out waiting for '$2' in $1:"; cat "$1"; return 1
}
count() { grep -cF -- "$2" "$1" || true; }

# 1. A first start opens its window; a second start hands over and exits 0; the first brings itself forward once.
#    It first removes what saves cut short by a kill left behind.
home="$(fresh_home)"
data="$home/Documents/Brenwick/chimora"
mkdir -p "$data"
for f in .alerts.json.Ab12Cd .settings.json.Xy34Zw alerts.json.unreadable-20250101-120000; do echo half >"$data/$f"; done
HOME="$home" XDG_RUNTIME_DIR="$home/run" "$exe" >"$work/first.log" 2>&1 &
first=$!; pids+=("$first")
check "first start shows its window" wait_for "$work/first.log" "DBG] Main window shown"
HOME="$home" XDG_RUNTIME_DIR="$home/run" "$exe" >"$work/second.log" 2>&1
check "second start exits 0" test $? -eq 0
check "second start logs the fatal line" grep -qF "FTL] An instance of the app is already running" "$work/second.log"
check "second start creates no window" test "$(count "$work/second.log" "Main window shown")" -eq 0
check "first instance is brought forward" wait_for "$work/first.log" "DBG] Show window click event"
sleep 1
check "the event fires once" test "$(count "$work/first.log" "Show window click event")" -eq 1
check "the restore file lives in the runtime folder" test -f "$home/run/restore-chimora.txt"
check "temporary files of interrupted saves are gone" test ! -e "$data/.alerts.json.Ab12Cd" -a ! -e "$data/.settings.json.Xy34Zw"
check "a set-aside copy is kept" test -f "$data/alerts.json.unreadable-20250101-120000"
ls "$home"/.local/state/chimora/logs/chimora_*.log >/dev/null 2>&1
check "the daily log file is written" test $? -eq 0

# 2. Another user's copy does not stop this user's start.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    other="$(fresh_home)"
    chown -R 65534:65534 "$other"
    chmod 755 "$work"
    setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$other" XDG_RUNTIME_DIR="$other/run" "$exe" \
        >"$work/other.log" 2>&1 &
    pids+=("$!")
    check "another user's instance runs" wait_for "$work/other.log" "Main window shown"
fi

# 3. The first instance ends cleanly on a termination request.
kill -TERM "$first"
wait "$first"
check "first instance exits 0" test $? -eq 0

if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    alone="$(fresh_home)"
    HOME="$alone" XDG_RUNTIME_DIR="$alone/run" "$exe" >"$work/alone.log" 2>&1 &
    mine=$!; pids+=("$mine")
    check "another user's instance does not count" wait_for "$work/alone.log" "DBG] Main window shown"
    check "no hand-over to another user" test "$(count "$work/alone.log" "already running")" -eq 0
    kill -TERM "$mine"; wait "$mine"
fi

# 4. Starts at the same moment: in every pair exactly one runs and the other hands over.
pairs=5
declare -a pair_pids
for i in $(seq 1 $pairs); do
    h="$(fresh_home)"; echo "$h" >"$work/pair$i.home"
    for k in a b; do
        HOME="$h" XDG_RUNTIME_DIR="$h/run" "$exe" >"$work/pair$i$k.log" 2>&1 &
        pair_pids+=("$!"); pids+=("$!")
    done
done
for i in $(seq 1 $pairs); do
    for _ in $(seq 1 300); do
        shown=$(cat "$work/pair${i}a.log" "$work/pair${i}b.log" | grep -cF "Main window shown" || true)
        gave_way=$(cat "$work/pair${i}a.log" "$work/pair${i}b.log" | grep -cF "An instance of the app is already running" || true)
        [ "$shown" -ge 1 ] && [ "$gave_way" -ge 1 ] && break
        sleep 0.1
    done
    check "pair $i: exactly one instance runs" test "$shown" -eq 1 -a "$gave_way" -eq 1
done
for p in "${pair_pids[@]}"; do kill -TERM "$p" 2>/dev/null; done
for p in "${pair_pids[@]}"; do wait "$p"; done

# 5. Without a runtime folder the hand-over goes through a private folder in the temporary folder.
h="$(fresh_home)"; mkdir -p "$h/tmp"
env -u XDG_RUNTIME_DIR HOME="$h" TMPDIR="$h/tmp" "$exe" >"$work/notmp1.log" 2>&1 &
mine=$!; pids+=("$mine")
check "starts without a runtime folder" wait_for "$work/notmp1.log" "DBG] Main window shown"
env -u XDG_RUNTIME_DIR HOME="$h" TMPDIR="$h/tmp" "$exe" >"$work/notmp2.log" 2>&1
check "a second start without a runtime folder hands over" wait_for "$work/notmp1.log" "DBG] Show window click event"
private="$h/tmp/chimora-$(id -u)"
check "the private folder is 0700" test "$(stat -c %a "$private")" = 700
check "the restore file is in the private folder" test -f "$private/restore-chimora.txt"
check "nothing lands in the shared folder" test ! -e "$h/tmp/restore-chimora.txt"
kill -TERM "$mine"; wait "$mine"

# 6. Without appsettings.json the program still starts, with console logging at information level.
mkdir -p "$work/bare"
cp "$exe" "$work/bare/chimora"
bare="$(fresh_home)"
HOME="$bare" XDG_RUNTIME_DIR="$bare/run" "$work/bare/chimora" >"$work/bare.out" 2>"$work/bare.err" &
pid=$!; pids+=("$pid")
check "missing configuration is reported on standard error" \
    wait_for "$work/bare.err" "appsettings.json was not found; logging to the console at information level"
# Without debug lines nothing tells that the window is up: wait until the program takes SIGTERM itself.
for _ in $(seq 1 300); do
    mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
    [ -n "$mask" ] && [ $(( 0x$mask & 0x4000 )) -ne 0 ] && break
    sleep 0.1
done
kill -TERM "$pid"; wait "$pid"
check "runs and exits 0 without a configuration" test $? -eq 0
check "the report is made once" test "$(count "$work/bare.err" "logging configuration")" -eq 1
check "no debug lines at information level" test "$(count "$work/bare.out" "DBG]")" -eq 0

echo "program: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
