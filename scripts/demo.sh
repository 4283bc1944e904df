#!/usr/bin/env bash
# Builds the programs, makes a demo BBS directory with the fixture builder and starts
# zorvan in it. An optional argument names the build directory (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target zorvan zorma zorda zorfix
demo="$build/demo-bbs"
rm -rf "$demo"
"$build/zorfix" demo "$demo"
cd "$demo"
exec ../zorvan
