#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch root and checks that a desktop finds the program there: the launcher entry
# names a program and an icon that were installed, the icon exists in every hicolor size at that size, and the
# installed entry and description still validate. The install manifest names every file and link installed, so
# whatever is built from it (a package, an uninstall) leaves nothing out.
set -euo pipefail
build="$1"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
share="$root/usr/share"
entry="$share/applications/com.brenwick.chimora.desktop"
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f "$entry" ] || fail "no desktop entry at $entry"
[ -f "$share/metainfo/com.brenwick.chimora.metainfo.xml" ] || fail "no metainfo"
program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
[ -x "$root/usr/bin/$program" ] || fail "Exec=$program is not an installed program"
icon="$(sed -n 's/^Icon=//p' "$entry")"
for size in 16 24 32 48 64 128 256 512; do
    png="$share/icons/hicolor/${size}x${size}/apps/$icon.png"
    [ -f "$png" ] || fail "no $size px icon named $icon"
    file "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not $size x $size: $(file -b "$png")"
done
[ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon named $icon"
# The settings page's Documentation and Feedback cards open the guide and its part on problems.
grep -q 'id="reporting-a-problem"' "$share/doc/chimora/index.html" || fail "no user guide with its problem part"

report="$(desktop-file-validate "$entry")"
[ -z "$report" ] || fail "installed entry: $report"
appstreamcli validate --no-net "$share/metainfo/com.brenwick.chimora.metainfo.xml" >/dev/null \
    || fail "installed metainfo does not validate"

installed="$(cd "$root" && find . ! -type d | sed 's|^\.||' | sort)"
listed="$(sed "s|^$root||" "$build/install_manifest.txt" | sort)"
unlisted="$(comm -23 <(echo "$installed") <(echo "$listed"))"
[ -z "$unlisted" ] || fail "installed but not in the install manifest: $unlisted"
echo "install layout: ok"
