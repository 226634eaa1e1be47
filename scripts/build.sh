#!/usr/bin/env bash
# build.sh [-jN] [x86_64 | i686 | clang-x86_64] [build target...]: configures and builds one
# toolchain's build with warnings as errors, in build/<toolchain>: everything, or only the targets
# named (the program alone builds in a fraction of the time). x86_64 (GCC, the default) and
# clang-x86_64 run the tests under Wine; i686 must build. The job count is -jN, else $JOBS, else the
# machine's cores (a shared or small machine wants fewer).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
args=()
for a in "$@"; do
  if [[ $a =~ ^-j([0-9]+)$ ]]; then
    jobs=${BASH_REMATCH[1]}
  else
    args+=("$a")
  fi
done
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "build.sh: the job count must be a positive number, not '$jobs'" >&2; exit 2; }
set -- "${args[@]}"
arch=${1:-x86_64}
shift || true
build="$root/build/$arch"
launcher=()
if command -v ccache >/dev/null; then
  # One cache for every clone of the tree on this machine: paths are taken relative to it.
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DZT_WERROR=ON "${launcher[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j"$jobs" "${targets[@]}" -- --no-print-directory
