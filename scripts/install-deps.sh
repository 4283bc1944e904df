#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, where they are missing.
#   --arch armhf|arm64   also what a cross build for that architecture needs, and
#                        qemu-user to run its tests
set -euo pipefail
# The build: g++, cmake, ninja-build, libcli11-dev, nlohmann-json3-dev,
# libncurses-dev (the terminfo library libtinfo and its header), libxxhash-dev,
# rapidjson-dev. The tests: libgtest-dev, libgmock-dev,
# libbenchmark-dev, tmux; util-linux: prlimit, for the file-size limit test, and
# setpriv, for the tests run as another user. The package: dpkg-dev and file
# (dpkg-shlibdeps finds the dependencies of the programs), lintian (Debian's checker).
# The fuzz programs: clang, and libclang-rt-14-dev, which holds libFuzzer.
needed=(g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev tmux util-linux
  libcli11-dev nlohmann-json3-dev libncurses-dev libxxhash-dev rapidjson-dev dpkg-dev file lintian
  clang libclang-rt-14-dev)
arch=""
[ "${1:-}" = --arch ] && arch=${2:?"--arch needs armhf or arm64"}
case "$arch" in
  "") ;;
  # Debian's cross compiler, the target's own libraries beside the host's (multiarch),
  # and qemu-user, which runs the target's programs here.
  armhf) needed+=(g++-arm-linux-gnueabihf qemu-user) ;;
  arm64) needed+=(g++-aarch64-linux-gnu qemu-user) ;;
  *) echo "no cross build for $arch (armhf or arm64)" >&2; exit 2 ;;
esac
# libstdc++6 of the target, not only the cross compiler's copy of it, so that the
# package's dependencies can be found from the programs (dpkg-shlibdeps).
[ -n "$arch" ] && needed+=("libgtest-dev:$arch" "libgmock-dev:$arch" "libncurses-dev:$arch" "libxxhash-dev:$arch"
  "libstdc++6:$arch")

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
missing=()
for package in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ -n "$arch" ] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    $sudo dpkg --add-architecture "$arch"
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
