#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the shell tests that need a tray on a display of their own, with a tray host.
# Usage: tray.sh path/to/shell_tests
set -uo pipefail
if [ -z "${CHIMORA_TRAY_DISPLAY:-}" ]; then
    export CHIMORA_TRAY_DISPLAY=1
    exec xvfb-run -a -s '-screen 0 1280x800x24' "$0" "$@"
fi
trayer --edge top --align right --widthtype request --height 24 --transparent false >/dev/null 2>&1 &
tray=$!
trap 'kill "$tray" 2>/dev/null' EXIT
for _ in $(seq 1 50); do xprop -root _NET_SYSTEM_TRAY_S0 >/dev/null 2>&1 && break; sleep 0.1; done
# In a PID namespace of its own where allowed: a stand-in GNOME session that another suite (or another copy of
# this one) runs on the machine would otherwise change what the window does. A shell is the namespace's init.
namespace=()
unshare -p -f --mount-proc true 2>/dev/null && namespace=(unshare -p -f --mount-proc)
# Only the display's own tray: a session bus from outside would offer a tray of another display. A private bus of
# the tests' own offers nothing at all (no tray watcher, no notification service).
QT_QPA_PLATFORM=xcb dbus-run-session --config-file="$(dirname "$0")/../desktop/session-bus.conf" -- "${namespace[@]}" \
    bash -c '"$@" & wait $!' tests "$1" --gtest_filter='HiddenStart*:WindowClose*'
