#!/usr/bin/env bash
# consumer_test.sh SOURCE WORK WINE_RUN LIBRARY_BUILD TOOLCHAIN: builds the consumer project in
# tests/consumer the three ways a user's project takes the library (add_subdirectory, FetchContent,
# find_package after cmake --install of LIBRARY_BUILD into a prefix), with the compiler of
# TOOLCHAIN, and runs its programs under Wine (the first adds a text icon to the notification area
# and answers 0; the second links the package's targets in combination; the third is the user's test
# of its own tray code with ZeltaTray::testing). It also checks that
# configure left no symbolic link in any build tree, that the public headers define no macros and
# include no internal header, that the libraries define nothing outside namespace zelta, and that
# the README's example program compiles.
set -euo pipefail
source=$1 work=$2 wine_run=$3 library_build=$4 toolchain=$5
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$source"
macros=$(grep -rn -E '^\s*#\s*(define|undef)\b' --include='*.h' zeltatray || true)
[ -z "$macros" ] || fail "public headers define or undefine macros:"$'\n'"$macros"

rm -rf "$work" && mkdir -p "$work"
cmake --install "$library_build" --prefix "$work/prefix" >/dev/null
[ -f "$work/prefix/include/zeltatray/tray/ZeltaTrayIcon.h" ] || fail "headers not installed under include/zeltatray"
[ -z "$(find "$work/prefix" -path '*internal*')" ] || fail "internal headers were installed"

# Configure and build make no link; Wine's own prefixes (made when the tests run) are full of them.
no_links() {
  local links
  links=$(find "$1" -path '*/wineprefix*' -prune -o -type l -print)
  [ -z "$links" ] || fail "symbolic links in $1:"$'\n'"$links"
}
no_links "$library_build"
outside=$(for lib in "$work"/prefix/lib/libzeltatray_*.a; do
  x86_64-w64-mingw32-nm -C --defined-only "$lib" | grep -E ' [TDBR] ' | grep -v -E 'zelta::|std::|__gnu|typeinfo|vtable|guard variable| \.|__clang_call_terminate' || true
done)
[ -z "$outside" ] || fail "library symbols outside namespace zelta:"$'\n'"$outside"

# The README's example program compiles, as it stands, against the installed headers.
awk '/^```cpp$/ { inside = 1; next } /^```$/ && inside { exit } inside' "$source/README.md" >"$work/readme_example.cpp"
grep -q WinMain "$work/readme_example.cpp" || fail "no example program found in the README"
x86_64-w64-mingw32-g++-posix -std=c++20 -fsyntax-only -I"$work/prefix/include" "$work/readme_example.cpp" \
  || fail "the README's example does not compile"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

run_route() {
  local route=$1 unicode=$2 build="$work/$1"
  echo "== $route (UNICODE=$unicode)"
  # Release, as the project's own builds: Clang for MinGW-w64 at -O0 emits its own copy of
  # std::type_info::operator== beside libstdc++'s, which lld refuses as a duplicate.
  cmake -S "$source/tests/consumer" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZT_ROUTE="$route" "${launcher[@]}" \
        -DCMAKE_BUILD_TYPE=Release \
        -DZT_SOURCE="$source" -DZT_UNICODE="$unicode" -DCMAKE_PREFIX_PATH="$work/prefix" >"$build.log" 2>&1 \
    || { cat "$build.log"; fail "$route: configure"; }
  cmake --build "$build" -j2 >>"$build.log" 2>&1 || { tail -40 "$build.log"; fail "$route: build"; }
  # Only the consumer's own program: none of the library's demo, examples or tests.
  [ ! -e "$build/zeltatray/app.exe" ] && [ ! -d "$build/zeltatray/tests" ] && [ ! -d "$build/_deps/zeltatray-build/tests" ] \
    || fail "$route: the library built its own programs"
  no_links "$build"
  "$wine_run" "$build/app.exe" || fail "$route: the program answered $? (0: icon added)"
  "$wine_run" "$build/layers.exe" || fail "$route: the program of combined targets answered $?"
  "$wine_run" "$build/tray_test.exe" || fail "$route: the user's tray test with the test kit answered $?"
  echo "   built, ran, icon added, combined targets linked, the user's tray test passed"
}

run_route subdirectory ON
run_route fetchcontent OFF
run_route package ON
echo "all three routes passed"
