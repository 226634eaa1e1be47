#!/usr/bin/env bash
# Configures and builds one target: x86_64 (default; runs the tests under Wine) or i686 (must build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
arch=${1:-x86_64}
build="$root/build/$arch"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DZT_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)" -- --no-print-directory
