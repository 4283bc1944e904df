#!/usr/bin/env bash
# Fails when a file of the model reaches a header of the toolkit or of the screens,
# directly or through any chain of includes; prints the chain that does.
#   check-includes.sh [source root]
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"
forbidden='^(toolkit|screens)/'

# The files a file includes by a path from the source root.
included_by() {
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"
}

failed=0
for start in model/*.h model/*.cpp; do
  declare -A via=()
  via[$start]=
  queue=("$start")
  while ((${#queue[@]} > 0)); do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r header; do
      [ -z "$header" ] || [ -n "${via[$header]+seen}" ] && continue
      via[$header]=$file
      if [[ $header =~ $forbidden ]]; then
        chain=$header
        step=$file
        while [ -n "$step" ]; do chain="$step -> $chain"; step=${via[$step]}; done
        echo "$chain" >&2
        failed=1
        continue
      fi
      [ -f "$header" ] && queue+=("$header")
    done < <(included_by "$file")
  done
  unset via
done
exit $failed
