#!/usr/bin/env bash
# The full run, which CI makes: builds everything twice (plain, and with
# AddressSanitizer + UndefinedBehaviorSanitizer), runs every test of both builds,
# runs the fuzz programs (clang) for a short time, cross-builds for 32-bit ARM (armhf)
# and runs the unit tests there under qemu, then builds, installs and packages the
# programs as a packager would.
#   --quick              one plain build, its unit and terminal tests only (a few
#                        minutes less)
#   --arch armhf|arm64   only the cross build for that architecture and its unit tests,
#                        run under qemu-user
set -euo pipefail
cd "$(dirname "$0")/.."
quick=false
arch=""
case "${1:-}" in
  --quick) quick=true ;;
  --arch) arch=${2:?"--arch needs armhf or arm64"} ;;
esac
jobs=$(nproc)

# The unit tests of a cross build, each run by qemu-user. Left out are those that
# start a process or a thread: qemu-user runs no program built for the target that a
# test starts (no binfmt handler is registered here), and a forked child or a new
# thread under it faults at once. A Raspberry Pi runs them all.
cross_unit_tests() {
  local target=$1
  scripts/install-deps.sh --arch "$target"
  cmake -S . -B "build-$target" -G Ninja -DCMAKE_TOOLCHAIN_FILE="cmake/$target.cmake" \
    -DZORVAN_BENCHMARKS=OFF >/dev/null
  cmake --build "build-$target" -j "$jobs" --target zorvan_tests
  echo "== unit tests of build-$target (under qemu)"
  local starts_a_process="^(ChildProgram\.|Zorfix\.|ExclusiveLock\.NamesTheHolderAndIsFreeOnceTheHolderIsKilled"
  starts_a_process+="|ExclusiveLock\.AUserWhoMayOnlyReadTheLockFileCannotTakeItNorKeepItFromUs"
  starts_a_process+="|ReplacementFile\.ALinkRaceOnTheScratchNamesNeverReachesTheVictim"
  starts_a_process+="|ReplacementFile\.AnotherUsersScratchFileIsRemovedOnlyWhenNobodyHoldsIt"
  starts_a_process+="|ReplacementFile\.RemovesOnlyScratchFilesNoLiveProcessHolds"
  starts_a_process+="|CommandLine\.AnInputLargerThanTheMostAreasTakeIsRefusedOnceItShowsThat"
  starts_a_process+="|EditorSharingTest\.TheLockFileAndTheBackupsTakeTheAreaFilesPermissions"
  starts_a_process+="|EditorSharingTest\.AnEditorWhereNothingMayBeWrittenOnlyShows"
  starts_a_process+="|EditorSharingTest\.ALockFileThatCannotBeWrittenOpensTheEditorReadOnly"
  starts_a_process+="|BackupCommands\.ReadingNeedsOnlyTheRightToRead"
  starts_a_process+="|BackupCommands\.AnotherOwnersFileIsKeptAsABackupOfOurOwn)"
  ctest --test-dir "build-$target" --output-on-failure -j "$jobs" -L unit -E "$starts_a_process"
}

if [ -n "$arch" ]; then
  cross_unit_tests "$arch"
  exit 0
fi
scripts/install-deps.sh

variants=(build build-asan)
$quick && variants=(build)
for variant in "${variants[@]}"; do
  sanitize=OFF
  [ "$variant" = build-asan ] && sanitize=ON
  benchmarks=ON
  $quick && benchmarks=OFF
  cmake -S . -B "$variant" -G Ninja -DZORVAN_SANITIZE=$sanitize -DZORVAN_BENCHMARKS=$benchmarks >/dev/null
  cmake --build "$variant" -j "$jobs"
done
for variant in "${variants[@]}"; do
  echo "== tests of $variant"
  ctest --test-dir "$variant" --output-on-failure -j "$jobs" -L unit
  # The inputs the fuzz targets keep, each given to its target once.
  ctest --test-dir "$variant" --output-on-failure -j "$jobs" -L fuzz
  # Every state a crash in each write path could leave, rebuilt and checked.
  ctest --test-dir "$variant" --output-on-failure -L crashstates
  # The terminal tests type like a person; fewer at once keeps their timing honest.
  ctest --test-dir "$variant" --output-on-failure -j 4 -L terminal
  $quick && continue
  # Editors killed at random moments for about a minute.
  ctest --test-dir "$variant" --output-on-failure -L crash
done
$quick && exit 0

# The fuzz programs, built by clang with both sanitizers, each run for a short time.
echo "== fuzzing"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZORVAN_FUZZ=ON -DZORVAN_SANITIZE=ON \
  -DZORVAN_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_programs
scripts/fuzz.sh build-fuzz 10

# A size narrowed to 32 bits, or any other fault of a 32-bit system, shows here.
cross_unit_tests armhf

# As a packager builds it: no GoogleTest, installed stripped into a prefix, and the
# .deb with the programs, their compressed man pages, the bash completion and the
# documentation, which Debian's checker passes without an error or a warning.
echo "== package"
deb=$(scripts/package.sh build-package)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build-package --strip --prefix "$prefix" >/dev/null
"$prefix/bin/zorvan" --version
contents=$(dpkg-deb -c "$deb")
echo "$contents"
for file in ./usr/bin/zorvan ./usr/libexec/zorvan/zorma ./usr/libexec/zorvan/zorda \
  ./usr/share/man/man1/zorvan.1.gz ./usr/share/man/man1/zorma.1.gz ./usr/share/man/man1/zorda.1.gz \
  ./usr/share/bash-completion/completions/zorvan ./usr/share/doc/zorvan/README.md \
  ./usr/share/doc/zorvan/changelog.gz ./usr/share/doc/zorvan/copyright; do
  grep -q " $file\$" <<<"$contents" || { echo "the package lacks $file" >&2; exit 1; }
done
dpkg-deb -f "$deb" Depends
lintian --fail-on error,warning --display-info "$deb"
