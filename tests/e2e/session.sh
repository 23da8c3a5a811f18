# SPDX-License-Identifier: MIT
# Shared by the end-to-end scripts, sourced first thing with the script's own arguments: the script runs again
# inside its own Xvfb display and session bus, follows the program through its debug lines, keeps its files in a
# work folder removed at the end (kept with KEEP_LOGS=1), and counts its checks.
# Sets: exe (the program given), work, pids (killed at the end), passes, failures.
set -uo pipefail
# The checks follow the program's debug lines, which the shipped configuration leaves out.
export CHIMORA_ENVIRONMENT=Development
if [ -z "${CHIMORA_E2E_SESSION:-}" ]; then
    export CHIMORA_E2E_SESSION=1
    exec xvfb-run -a -s '-screen 0 1280x800x24' dbus-run-session -- "$0" "$@"
fi
exe="$(realpath "$1")"
export QT_QPA_PLATFORM=xcb
work="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done; [ -n "${KEEP_LOGS:-}" ] || rm -rf "$work"; }
trap cleanup EXIT
passes=0
failures=0
check() {
    local what="$1"; shift
    if "$@"; then passes=$((passes + 1)); else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
count() { grep -cF -- "$2" "$1" || true; }
# wait_for file text: until text shows in file (20 s).
wait_for() {
    for _ in $(seq 1 200); do grep -qF -- "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
    echo "timed out waiting for '$2' in $1:"; tail -20 "$1"; return 1
}
# wait_for_count file text n [seconds]: until text shows n times in file.
wait_for_count() {
    for _ in $(seq 1 $((${4:-20} * 10))); do [ "$(count "$1" "$2")" -ge "$3" ] && return 0; sleep 0.1; done
    echo "timed out waiting for $3 x '$2' in $1"; tail -20 "$1"; return 1
}
