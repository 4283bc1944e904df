#!/usr/bin/env bash
# Builds everything twice (plain, and with AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs every test of both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for variant in build build-asan; do
  sanitize=OFF
  [ "$variant" = build-asan ] && sanitize=ON
  cmake -S . -B "$variant" -G Ninja -DZORVAN_SANITIZE=$sanitize -DZORVAN_BENCHMARKS=ON >/dev/null
  cmake --build "$variant" -j "$jobs"
done
for variant in build build-asan; do
  echo "== tests of $variant"
  ctest --test-dir "$variant" --output-on-failure -j "$jobs" -L unit
  # The terminal tests type like a person; fewer at once keeps their timing honest.
  ctest --test-dir "$variant" --output-on-failure -j 4 -L terminal
  # Editors killed at random moments for about a minute.
  ctest --test-dir "$variant" --output-on-failure -L crash
done
