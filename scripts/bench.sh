#!/usr/bin/env bash
# Installs what is missing, builds the 64-bit target, and runs the benchmarks under Wine on a
# virtual display: each figure of the project beside a raw Win32 baseline, printed as a table.
# Timings want a quiet machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" x86_64 zeltatray_bench
"$root/scripts/with-wine.sh" "$root/build/x86_64" "$root/build/x86_64/wine-run.sh" \
  "$root/build/x86_64/bench/zeltatray_bench.exe" "$@"
