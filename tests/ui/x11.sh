#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the shell tests that need an X server under an Xvfb of their own, with no window manager; the tests start
# and stop their own compositing manager.
# Usage: x11.sh path/to/shell_tests
set -uo pipefail
scratch="$(mktemp -d)"
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$scratch"; }
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
if [ ! -s "$scratch/display" ]; then
    echo "Xvfb did not start:"; cat "$scratch/xvfb.log"; exit 1
fi
DISPLAY=":$(head -1 "$scratch/display")" QT_QPA_PLATFORM=xcb "$1" --gtest_filter='*X11*'
