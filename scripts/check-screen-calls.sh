#!/usr/bin/env bash
# Keys are read by the toolkit's screen loop alone, and screens open over one another
# only as the toolkit's overlays, which close themselves: outside platform/ and
# toolkit/ (and their own tests) no code reads a key or saves and puts back a screen
# by hand. Prints each offending line; fails when there is one.
#   check-screen-calls.sh [source root]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
sources=(model screens msgedit fileedit shell tools bench tests)
status=0
check() {
  local what=$1 pattern=$2 found
  found=$(grep -rnE --include='*.cpp' --include='*.h' --exclude-dir=platform \
    --exclude-dir=toolkit "$pattern" "${sources[@]}" || true)
  if [ -n "$found" ]; then
    printf '%s:\n%s\n' "$what" "$found" >&2
    status=1
  fi
}
check "a key read outside the screen loop" '\bReadKey\('
check "a screen saved or put back by hand" '\b(PushScreen|PopScreen)\('
exit $status
