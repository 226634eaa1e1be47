#!/usr/bin/env bash
# The tree keeps the agreed format (.clang-format at the root): every C++ source and header of the
# library, the program, the examples, the benchmarks and the tests, as clang-format-16 would write it.
# Fails naming each file that differs, with the first lines that would change.
set -euo pipefail
root=${1:?usage: format_test.sh <source root> [clang-format]}
format=${2:-clang-format-16}
cd "$root"

mapfile -t files < <(find zeltatray app examples bench tests tools -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
[ "${#files[@]}" -gt 0 ] || { echo "FAIL: no sources found under $root"; exit 1; }

failed=0
for f in "${files[@]}"; do
  if ! "$format" --style=file "$f" | diff -q "$f" - >/dev/null; then
    echo "not formatted: $f"
    "$format" --style=file "$f" | diff "$f" - | head -8 || true
    failed=$((failed + 1))
  fi
done
echo "${#files[@]} files checked, $failed not formatted"
[ "$failed" -eq 0 ]
