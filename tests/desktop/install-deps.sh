#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs scripts/install-deps against a dpkg and an apt that only pretend: each case gives the state dpkg reports
# for some packages (every other one is installed) and the packages apt must then be asked to install. A package
# whose triggers wait for a busy apt is installed; dpkg is asked once, whatever the number of packages.
set -euo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/bin"
# dpkg-query -W -f=FORMAT names...: one line per known package in FORMAT; unknown names fail the whole call.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
echo call >>"$STUB_LOG.dpkg"
format='${binary:Package}\t${Version}\n'
declare -A states=()
while read -r name state; do states[$name]=$state; done <"$STUB_STATES"
rc=0
for arg in "$@"; do
  case "$arg" in
    -W) ;;
    -f=* | --showformat=*) format="${arg#*=}" ;;
    -*) echo "stub dpkg-query: unexpected option $arg" >&2; exit 2 ;;
    *)
      state="${states[$arg]:-installed}"
      if [ "$state" = unknown ]; then echo "dpkg-query: no packages found matching $arg" >&2; rc=1; continue; fi
      line="${format//'${Package}'/$arg}"
      line="${line//'${db:Status-Status}'/$state}"
      line="${line//'${Status}'/install ok $state}"
      printf '%b' "$line" ;;
  esac
done
exit $rc
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$*" >>"$STUB_LOG.apt"
STUB
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*

# name | states dpkg reports ("package state" pairs) | packages apt must install, in the script's order
cases=(
  "all installed||"
  "apt busy: triggers pending or awaited|cmake triggers-pending qt6-base-dev triggers-awaited|"
  "unpacked or half-configured files are in place|git unpacked xvfb half-configured|"
  "gone, kept configuration, half-unpacked, never seen|git not-installed cmake config-files xvfb half-installed lintian unknown|cmake git xvfb lintian"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name states want <<<"$case"
  export STUB_STATES="$work/states" STUB_LOG="$work/log"
  rm -f "$work/log".*
  : >"$STUB_STATES"
  set -- $states
  while [ $# -ge 2 ]; do echo "$1 $2" >>"$STUB_STATES"; shift 2; done

  PATH="$work/bin:$PATH" "$script" >/dev/null 2>&1 || fail "$name: install-deps failed"
  calls="$(wc -l <"$work/log.dpkg")"
  [ "$calls" -eq 1 ] || fail "$name: dpkg-query was called $calls times"
  # The names after "install", options left out.
  installed="$(sed -n 's/^\(.* \)\?install \(.*\)/\2/p' "$work/log.apt" 2>/dev/null | tr ' ' '\n' | grep -v '^-' |
    paste -sd ' ' || true)"
  [ "$installed" = "$want" ] || fail "$name: installed '$installed', expected '$want'"
  if [ -n "$want" ]; then
    grep -q 'DPkg::Lock::Timeout=' "$work/log.apt" || fail "$name: apt does not wait for a busy lock"
  fi
done
echo "install-deps: ok"
