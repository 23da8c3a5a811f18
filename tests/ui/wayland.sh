#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the shell tests that need a Wayland compositor under a headless weston of their own.
# Usage: wayland.sh path/to/shell_tests
set -uo pipefail
runtime="$(mktemp -d)"
chmod 700 "$runtime"
weston_pid=""
cleanup() { [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$runtime"; }
trap cleanup EXIT
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --shell=desktop-shell.so --socket=chimora-test \
    --width=1280 --height=800 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 1 100); do [ -S "$runtime/chimora-test" ] && break; sleep 0.1; done
if [ ! -S "$runtime/chimora-test" ]; then
    echo "weston did not start:"; cat "$runtime/weston.log"; exit 1
fi
XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=chimora-test QT_QPA_PLATFORM=wayland \
    "$1" --gtest_filter='*Wayland*'
