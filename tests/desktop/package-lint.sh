#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the .deb from a build folder and has lintian judge it as a distribution would: any error fails.
set -euo pipefail
build="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log" >&2; exit 1; }
debs=("$out"/*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: cpack made no .deb" >&2; exit 1; }
# lintian warns on stderr when run as root; the verdict is its exit status.
lintian --fail-on error --display-level '>=warning' "${debs[0]}" 2> >(grep -v 'root privileges' >&2)
echo "package lint: ok"
