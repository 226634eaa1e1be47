#!/usr/bin/env bash
# Installs what is missing, builds the three targets with warnings as errors (GCC x86-64, GCC i686,
# Clang x86-64), and runs every test of both 64-bit builds under Wine on a virtual display. Arguments
# go to each ctest run (for example -j2 or -R tray). The output ends with the Clang build's summary.
# A run with a skipped entry fails (scripts/check-skips.sh), unless the host cannot run that entry.
set -euo pipefail
# Four entries at a time unless told otherwise: the ones that hold the desktop still run one at a
# time (their resource lock), and the host-side checks and the consumer build run beside them.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-4}
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" i686
"$root/scripts/build.sh" x86_64
"$root/scripts/build.sh" clang-x86_64
status=0
for arch in x86_64 clang-x86_64; do
  echo "== tests of the $arch build"
  build="$root/build/$arch"
  mkdir -p "$build/Testing"
  log="$build/Testing/test-sh.log"
  junit="$build/Testing/test-sh.junit.xml"
  "$root/scripts/with-wine.sh" "$build" ctest --test-dir "$build" --output-on-failure --output-junit "$junit" "$@" |
    tee "$log" || status=1
  "$root/scripts/check-skips.sh" "$build" "$log" "$junit" || status=1
done
exit $status
