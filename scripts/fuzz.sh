#!/usr/bin/env bash
# Runs each libFuzzer program of a build made with -DZORVAN_FUZZ=ON for a short time,
# starting from the inputs the repository keeps (which it leaves as they are), and
# says how many runs each made. A fault ends the run with the target's report.
#   scripts/fuzz.sh BUILD_DIRECTORY [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=${2:-10}
corpora=$PWD/tests/fuzz/corpus
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for corpus in "$corpora"/*/; do
  target=$(basename "$corpus")
  program=$PWD/$build/tests/${target}_fuzz
  # New inputs go to a scratch corpus; the targets that write files do so under
  # TMPDIR, which is the scratch directory too.
  mkdir "$scratch/$target"
  log=$scratch/$target.log
  # One seed everywhere: a slower machine runs a part of the inputs a faster one ran,
  # so what passed here cannot fail there by chance.
  if ! TMPDIR=$scratch "$program" -seed=1 -max_total_time="$seconds" -print_final_stats=0 \
      "$scratch/$target" "$corpus" >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
  echo "fuzz $target: $(grep -o 'Done [0-9]* runs' "$log" | tr -dc 0-9) runs in $seconds s"
done
