#!/usr/bin/env bash
# Installs what is missing, builds both targets, and runs every test executable under Wine on a
# virtual display. The output ends with ctest's summary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" i686
"$root/scripts/build.sh" x86_64
"$root/scripts/with-wine.sh" "$root/build/x86_64" ctest --test-dir "$root/build/x86_64" --output-on-failure "$@"
