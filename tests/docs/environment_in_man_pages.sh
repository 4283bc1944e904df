#!/usr/bin/env bash
# Every environment variable the programs read is named in the ENVIRONMENT section
# of a man page. Arguments: the source directory and the build directory (which
# holds the editors' pages made from their template).
set -euo pipefail
source=$1
build=$2
variables=$(grep -rhoE 'getenv\("[A-Za-z_][A-Za-z0-9_]*"\)' \
  "$source"/{platform,toolkit,model,screens,msgedit,fileedit,shell} | sed -E 's/getenv\("(.*)"\)/\1/' | sort -u)
[ -n "$variables" ] || { echo "no getenv call found: the search is broken" >&2; exit 1; }
sections=$(for page in "$source/shell/zorvan.1" "$build/zorma.1" "$build/zorda.1"; do
  awk '/^\.SH /{inside = ($0 ~ /^\.SH ENVIRONMENT/)} inside' "$page"
done)
missing=0
for variable in $variables; do
  grep -qw -- "$variable" <<<"$sections" || { echo "no man page names $variable" >&2; missing=1; }
done
exit $missing
