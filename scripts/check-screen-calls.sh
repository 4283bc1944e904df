#!/usr/bin/env bash
# Keys are read by the toolkit's screen loop alone, and screens open over one another
# only as the toolkit's overlays, which close themselves: outside platform/ and
# toolkit/ (and their own tests) no code reads a key or saves and puts back a screen
# by hand. Prints each offending line; fails when there is one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
status=0
check() {
  local what=$1 pattern=$2
  shift 2
  local found
  found=$(grep -rnE --include='*.cpp' --include='*.h' "$pattern" "$@" \
    --exclude-dir=build\* || true)
  if [ -n "$found" ]; then
    echo "$what:" >&2
    echo "$found" >&2
    status=1
  fi
}
sources=(model screens msgedit fileedit shell tools bench tests)
outside_toolkit=(--exclude-dir=platform --exclude-dir=toolkit)
check "a key read outside the screen loop" '\bReadKey\(' "${outside_toolkit[@]}" "${sources[@]}"
check "a screen saved or put back by hand" '\b(PushScreen|PopScreen)\(' \
  "${outside_toolkit[@]}" "${sources[@]}"
exit $status
