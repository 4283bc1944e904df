#!/usr/bin/env bash
# Builds the Debian package of the three programs, without the tests:
# build-package/zorvan_<version>_<arch>.deb. An optional argument names the build
# directory.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
# Built with the flags Debian builds its packages with, all of its hardening included
# (fortified functions, stack protector, read-only relocations bound at start, PIE),
# and stripped as Debian strips.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake --no-warn-unused-cli -S . -B "$build" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_STRIP="$PWD/packaging/strip.sh" >/dev/null
cmake --build "$build" -j "$(nproc)" --target zorvan zorma zorda manpages changelog >&2
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/zorvan_*.deb
