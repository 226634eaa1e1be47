#!/usr/bin/env bash
# consumer_test.sh build SOURCE WORK LIBRARY_BUILD TOOLCHAIN [BUILD_TYPE]
# consumer_test.sh run WORK WINE_RUN
#
# A user's project (tests/consumer) takes the library the three ways a project does: add_subdirectory,
# FetchContent, and find_package of an installed package. Two steps, so that the long one holds no
# desktop: "build" makes everything and runs nothing; "run" (ctest holds the desktop for it) runs the
# programs "build" listed.
#
# build: installs LIBRARY_BUILD (this build's compiler, TOOLCHAIN, in BUILD_TYPE, Release by default)
# into one prefix and moves the prefix elsewhere before anything uses it (the package must be
# relocatable); builds the consumer by all three routes with that compiler and type (the package route
# from the moved prefix), and by the package route alone for every other pairing of GCC and Clang
# (cmake/toolchain-x86_64.cmake, cmake/toolchain-clang-x86_64.cmake) with Debug and Release, from a
# library built and installed for that pairing and moved the same way. Each build links the
# consumer's programs: one on ZeltaTray::ZeltaTray, one on ZeltaTray::tray alone (no form), one of
# combined targets through a library of the user's, the user's test with the test kit, and one
# program for every combination of the package's six targets. It also checks that the exported
# targets carry no whole-archive feature and no link option and the package config declares no
# option, that configure left no symbolic link in any build tree, that the public headers define no
# macros and include no internal header, that the libraries define nothing outside namespace zelta,
# and that the README's example program compiles.
#
# run: each listed program under Wine; each answers 0 (the icon added, the combined targets linked
# and used, the user's tray test passed).
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }

mode=${1:-}
shift || true

if [ "$mode" = run ]; then
  work=$1 wine_run=$2
  [ -f "$work/programs.txt" ] || fail "nothing to run: the build step left no $work/programs.txt"
  count=0
  while read -r program; do
    "$wine_run" "$program" || fail "${program#"$work"/} answered $?"
    count=$((count + 1))
  done <"$work/programs.txt"
  echo "all $count programs answered 0"
  exit 0
fi

[ "$mode" = build ] || fail "usage: consumer_test.sh build SOURCE WORK LIBRARY_BUILD TOOLCHAIN [BUILD_TYPE] | run WORK WINE_RUN"
source=$1 work=$2 library_build=$3 toolchain=$4 build_type=${5:-Release}
[ -n "$build_type" ] || build_type=Release
start=$SECONDS
jobs=$(nproc)

cd "$source"
macros=$(grep -rn -E '^\s*#\s*(define|undef)\b' --include='*.h' zeltatray || true)
[ -z "$macros" ] || fail "public headers define or undefine macros:"$'\n'"$macros"

rm -rf "$work" && mkdir -p "$work"
: >"$work/programs.txt"

launcher=()
if command -v ccache >/dev/null; then
  # Every build here shares the cache with the project's own trees: paths are taken relative to the
  # source.
  export CCACHE_BASEDIR="$source" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# The builds run beside the suite's desktop tests: they yield the processor to them.
quietly() { nice -n 19 "$@"; }

# Configure and build make no link; Wine's own prefixes (made when the tests run) are full of them.
no_links() {
  local links
  links=$(find "$1" -path '*/wineprefix*' -prune -o -type l -print)
  [ -z "$links" ] || fail "symbolic links in $1:"$'\n'"$links"
}

# install_moved LIBRARY_BUILD NAME: installs the build into a prefix, moves the prefix to
# $work/moved/NAME and checks what was installed; prints the moved prefix.
install_moved() {
  local build=$1 name=$2 staged="$work/staged/$2" moved="$work/moved/$2"
  cmake --install "$build" --prefix "$staged" >/dev/null
  mkdir -p "$(dirname "$moved")"
  mv "$staged" "$moved"
  [ -f "$moved/include/zeltatray/tray/ZeltaTrayIcon.h" ] || fail "$name: headers not installed under include/zeltatray"
  [ -z "$(find "$moved" -path '*internal*')" ] || fail "$name: internal headers were installed"
  local targets features
  targets=("$moved"/lib/cmake/ZeltaTray/ZeltaTrayTargets*.cmake)
  [ -f "${targets[0]}" ] || fail "$name: no exported targets installed"
  features=$(grep -n -E 'WHOLE_ARCHIVE|LINK_LIBRARY|INTERFACE_LINK_OPTIONS' "${targets[@]}" || true)
  [ -z "$features" ] || fail "$name: the exported targets carry a link feature or link options:"$'\n'"$features"
  ! grep -n -E '^\s*option\s*\(' "$moved/lib/cmake/ZeltaTray/ZeltaTrayConfig.cmake" ||
    fail "$name: the package config declares an option"
  # Nothing of where it was installed is left in the package: it must work from where it is now.
  ! grep -r -l -F "$staged" "$moved" || fail "$name: the installed package names the folder it was installed to"
  echo "$moved"
}

# consumer ROUTE UNICODE TOOLCHAIN TYPE BUILD [PREFIX]: configures and builds the consumer.
consumer() {
  local route=$1 unicode=$2 chain=$3 type=$4 build=$5 prefix=${6:-}
  local log="$build.log"
  quietly cmake -S "$source/tests/consumer" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$chain" -DZT_ROUTE="$route" \
    "${launcher[@]}" -DCMAKE_BUILD_TYPE="$type" -DZT_SOURCE="$source" -DZT_UNICODE="$unicode" \
    -DZT_COMBINATIONS=ON ${prefix:+-DCMAKE_PREFIX_PATH="$prefix"} >"$log" 2>&1 ||
    { cat "$log"; fail "$route ($(basename "$chain" .cmake), $type): configure"; }
  quietly cmake --build "$build" -j"$jobs" >>"$log" 2>&1 ||
    { tail -60 "$log"; fail "$route ($(basename "$chain" .cmake), $type): build"; }
  # Only the consumer's own programs: none of the library's demo, examples or tests.
  [ ! -e "$build/zeltatray/app.exe" ] && [ ! -d "$build/zeltatray/tests" ] && [ ! -d "$build/_deps/zeltatray-build/tests" ] ||
    fail "$route: the library built its own programs"
  no_links "$build"
  local combinations
  combinations=$(find "$build" -maxdepth 1 -name 'combination_*.exe' | wc -l)
  [ "$combinations" -eq 63 ] || fail "$route ($(basename "$chain" .cmake), $type): $combinations of the 63 combinations built"
}

# The main pairing: this build's own library, compiler and type, by every route.
prefix=$(install_moved "$library_build" main)
outside=$(for lib in "$prefix"/lib/libzeltatray_*.a; do
  x86_64-w64-mingw32-nm -C --defined-only "$lib" | grep -E ' [TDBR] ' | grep -v -E 'zelta::|std::|__gnu|typeinfo|vtable|guard variable| \.|__clang_call_terminate' || true
done)
[ -z "$outside" ] || fail "library symbols outside namespace zelta:"$'\n'"$outside"
no_links "$library_build"

# The README's example program compiles, as it stands, against the installed headers.
awk '/^```cpp$/ { inside = 1; next } /^```$/ && inside { exit } inside' "$source/README.md" >"$work/readme_example.cpp"
grep -q WinMain "$work/readme_example.cpp" || fail "no example program found in the README"
x86_64-w64-mingw32-g++-posix -std=c++20 -fsyntax-only -I"$prefix/include" "$work/readme_example.cpp" ||
  fail "the README's example does not compile"

own=$(basename "$toolchain" .cmake)
own=${own#toolchain-}
for route in subdirectory fetchcontent package; do
  unicode=ON
  [ "$route" = fetchcontent ] && unicode=OFF
  consumer "$route" "$unicode" "$toolchain" "$build_type" "$work/$own-$build_type-$route" "$prefix"
  for program in app tray layers tray_test; do
    echo "$work/$own-$build_type-$route/$program.exe" >>"$work/programs.txt"
  done
  echo "== $route ($own, $build_type): built"
done
# Every combination of targets runs once, from the package route.
find "$work/$own-$build_type-package" -maxdepth 1 -name 'combination_*.exe' | sort -V >>"$work/programs.txt"

# Every other pairing of compiler and type: the library built and installed for it, the consumer
# built from the moved prefix by the package route.
for chain in x86_64 clang-x86_64; do
  for type in Debug Release; do
    [ "$chain" = "$own" ] && [ "$type" = "$build_type" ] && continue
    library="$work/library-$chain-$type"
    quietly cmake -S "$source" -B "$library" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/toolchain-$chain.cmake" \
      -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" -DZELTATRAY_BUILD_DEMO=OFF -DZELTATRAY_BUILD_TESTS=OFF \
      >"$library.log" 2>&1 || { cat "$library.log"; fail "the library ($chain, $type): configure"; }
    quietly cmake --build "$library" -j"$jobs" >>"$library.log" 2>&1 ||
      { tail -60 "$library.log"; fail "the library ($chain, $type): build"; }
    moved=$(install_moved "$library" "$chain-$type")
    consumer package ON "$source/cmake/toolchain-$chain.cmake" "$type" "$work/$chain-$type-package" "$moved"
    for program in app tray layers tray_test; do
      echo "$work/$chain-$type-package/$program.exe" >>"$work/programs.txt"
    done
    echo "== package ($chain, $type): built"
  done
done
echo "built: 3 routes ($own, $build_type) and the package route for 3 more pairings of compiler and type," \
  "each with every combination of the 6 targets, in $((SECONDS - start)) s; $(wc -l <"$work/programs.txt") programs to run"
