#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The blur against ImageMagick's on the same 1000x1000 RGBA picture in one run, then the wallpaper pipeline.
# Usage: bench/images-bench.sh BUILD_DIR   (a build with -DCHIMORA_BENCH=ON, best in Release)
set -euo pipefail
bench="${1:?build folder}/bench/images_bench"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bench" picture "$work/picture.png"
# The median of three ImageMagick runs, in milliseconds.
times=()
for _ in 1 2 3; do
    start=$(date +%s%N)
    convert "$work/picture.png" -blur 0x100 "$work/blurred.png"
    times+=($(( ($(date +%s%N) - start) / 1000000 )))
done
im=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
QT_QPA_PLATFORM=offscreen "$bench" run "$im"
