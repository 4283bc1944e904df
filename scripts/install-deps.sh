#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, where they are missing.
set -euo pipefail
# The build: g++, cmake, ninja-build, libcli11-dev, nlohmann-json3-dev, libncurses-dev
# (the terminfo library libtinfo and its header). The tests: libgtest-dev, libgmock-dev,
# libbenchmark-dev, tmux; util-linux: prlimit, for the file-size limit test, and
# setpriv, for the tests run as another user. The package: dpkg-dev and file
# (dpkg-shlibdeps finds the dependencies of the programs), lintian (Debian's checker).
needed=(g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev tmux util-linux
  libcli11-dev nlohmann-json3-dev libncurses-dev dpkg-dev file lintian)
missing=()
for package in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
