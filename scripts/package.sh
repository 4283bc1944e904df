#!/usr/bin/env bash
# Builds the Debian package of the three programs, without the tests:
# build-package/zorvan_<version>_<arch>.deb. An optional argument names the build
# directory.
#   --arch armhf|arm64   the package for that architecture, cross-built (in
#                        build-package-<arch> unless a directory is named), its
#                        dependencies those of the target's libraries
set -euo pipefail
cd "$(dirname "$0")/.."
arch=""
if [ "${1:-}" = --arch ]; then
  arch=${2:?"--arch needs armhf or arm64"}
  shift 2
fi
build=${1:-build-package${arch:+-$arch}}
cross=()
if [ -n "$arch" ]; then
  scripts/install-deps.sh --arch "$arch" >&2
  cross=(-DCMAKE_TOOLCHAIN_FILE=cmake/$arch.cmake)
  # The flags are the target's, dpkg-shlibdeps looks for the libraries in the
  # target's directories, and the target's strip strips.
  export DEB_HOST_ARCH=$arch
  DEB_HOST_MULTIARCH=$(dpkg-architecture -a "$arch" -q DEB_HOST_MULTIARCH 2>/dev/null)
  STRIP=$(dpkg-architecture -a "$arch" -q DEB_HOST_GNU_TYPE 2>/dev/null)-strip
  export DEB_HOST_MULTIARCH STRIP
fi
# Built with the flags Debian builds its packages with, all of its hardening included
# (fortified functions, stack protector, read-only relocations bound at start, PIE),
# and stripped as Debian strips.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake --no-warn-unused-cli -S . -B "$build" -G Ninja "${cross[@]}" -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_STRIP="$PWD/packaging/strip.sh" >/dev/null
cmake --build "$build" -j "$(nproc)" --target zorvan zorma zorda manpages changelog >&2
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/zorvan_*.deb
