#!/usr/bin/env bash
# Installs what is missing, builds the bench with GCC and with Clang (x86-64), and runs each under
# Wine on a virtual display: each figure of the project beside a raw Win32 baseline, printed as a
# table per compiler (both columns of a table come from the same compiler). Arguments go to the
# bench (--only GROUP). Timings want a quiet machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
for build in x86_64 clang-x86_64; do
  "$root/scripts/build.sh" "$build" zeltatray_bench
done
status=0
for build in x86_64 clang-x86_64; do
  echo "== the $build build"
  "$root/scripts/with-wine.sh" "$root/build/$build" "$root/build/$build/wine-run.sh" \
    "$root/build/$build/bench/zeltatray_bench.exe" "$@" || status=1
done
exit $status
