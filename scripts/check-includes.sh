#!/usr/bin/env bash
# Fails when a file of the model, of the command line or of the kinds' model side
# reaches a header of the toolkit or of the screens, directly or through any chain of
# includes; prints the chain that does.
#   check-includes.sh [source root [kind file...]]
# The kind files are the .cpp files of the kinds' model side (the build names them);
# their headers are checked with them.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
shift || true
cd "$root"
forbidden='^(toolkit|screens)/'

# The files a file includes by a path from the source root.
included_by() {
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"
}

# The command line reads and writes the areas without a terminal: every file of
# shell/ but the launcher's menu and main.cpp, which starts either.
command_line=()
for file in shell/*.h shell/*.cpp; do
  [[ $file == shell/launcher.* || $file == shell/main.cpp ]] || command_line+=("$file")
done
kinds=()
for file in "$@"; do
  file=${file#"$PWD"/}
  kinds+=("$file")
  [ -f "${file%.cpp}.h" ] && kinds+=("${file%.cpp}.h")
done

failed=0
for start in model/*.h model/*.cpp "${command_line[@]}" ${kinds[@]+"${kinds[@]}"}; do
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
