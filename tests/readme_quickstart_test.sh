#!/usr/bin/env bash
# The README's quick start is the template project, word for word where it shows a whole file: its
# main.cpp is examples/template/main.cpp, its resource lines are my_tray.rc's, and its CMake lines
# are my_tray's (the template, built and run by the suite, then proves the quick start works).
# Usage: readme_quickstart_test.sh <source folder>
set -euo pipefail
root=${1:?source folder}
cd "$root"
status=0
fail() { echo "FAIL: $*"; status=1; }

# The first fenced block of a language after the "## Quick start" heading, up to the next heading.
block() {
  awk -v lang="$1" -v nth="${2:-1}" '
    /^## Quick start/ { inside = 1; next }
    inside && !fence && /^## / { exit }
    !inside { next }
    fence && /^```$/ { fence = 0; if (copy) exit; next }
    !fence && /^```/ { fence = 1; if (substr($0, 4) == lang && ++n == nth) copy = 1; next }
    copy { print }' README.md
}

main=$(block cpp)
[ -n "$main" ] || fail "the quick start shows no C++ code"
diff <(echo "$main") examples/template/main.cpp >/dev/null || fail "the quick start's code is not examples/template/main.cpp"

rc=$(block "" 1)
while read -r line; do
  [ -z "$line" ] && continue
  grep -qxF "$line" examples/template/my_tray.rc || fail "the quick start's resource line '$line' is not in my_tray.rc"
done <<<"$rc"

cmake_lines=$(block cmake)
while read -r line; do
  code=${line%%#*}
  code=$(echo "$code" | sed 's/[[:space:]]*$//')
  [ -z "$code" ] && continue
  grep -qF "$(echo "$code" | sed 's/^[[:space:]]*//')" examples/template/CMakeLists.txt ||
    fail "the quick start's CMake line '$code' is not in the template's CMakeLists.txt"
done <<<"$cmake_lines"

[ $status -eq 0 ] && echo "the README's quick start is the template project's code"
exit $status
