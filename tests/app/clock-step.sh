#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets the clock of a running alert list back an hour, then forward an hour, through libfaketime: each time an
# alert every 10 s sounds again within seconds. Usage: clock-step.sh <clock_step_probe>
set -euo pipefail
probe="$1"
lib=$(find /usr/lib -name 'libfaketimeMT.so.1' -print -quit)
if [ -z "$lib" ]; then echo "libfaketime is not installed"; exit 1; fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for step in -3600 3600; do
  echo "+0" >"$dir/offset"
  # The monotonic clock stays real: the step shows against it, and waits on it run in real time.
  HOME="$dir" FAKETIME_TIMESTAMP_FILE="$dir/offset" FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 \
    DONT_FAKE_MONOTONIC=1 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    LD_PRELOAD="$lib" "$probe" "$step"
done
