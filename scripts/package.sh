#!/usr/bin/env bash
# Builds the Debian package of the three programs, without the tests:
# build-package/zorvan_<version>_<arch>.deb. An optional argument names the build
# directory.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
cmake --no-warn-unused-cli -S . -B "$build" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target zorvan zorma zorda >&2
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/zorvan_*.deb
