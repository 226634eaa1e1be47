#!/usr/bin/env bash
# Microsoft's compiler model, checked on the host: clang-cl in MSVC mode (cl's options, cl's ABI, no
# GNU dialect) against Wine's re-implementation of the Windows SDK headers and libc++ standing in for
# the MSVC standard library. It compiles every library source, the demo, the examples, the test kit,
# the tests, the bench and each public header alone (a one-line file that includes it), once with
# UNICODE and once with _MBCS (the two character sets of CMake's Visual Studio generator), with
# /W4 /WX /permissive-. It cannot link or run: /Zs checks syntax and semantics only.
#
# Beside it, a grep-level check of what only cl itself reports: `#pragma GCC` outside a GCC/Clang
# guard (cl warns C4068), GNU attributes and builtins outside one (cl rejects them; clang-cl takes
# them, so the compile above cannot see them), and the CRT functions that cl deprecates (C4996).
#
# Where Wine's headers or libc++ lack what the real SDK and UCRT have, tests/msvc_shim/ fills the
# gap, each shim naming the real header that provides it. A fault of the project's own code is never
# shimmed. A missing tool or header folder is a set-up fault and fails the check.
# Usage: msvc_model_check.sh <source root> [clang-cl] [jobs]
set -euo pipefail
root=${1:?usage: msvc_model_check.sh <source root> [clang-cl] [jobs]}
clang_cl=${2:-clang-cl-16}
jobs=${3:-$(nproc)}
cd "$root"

wine_sdk=/usr/include/wine/wine
libcxx=/usr/lib/llvm-16/include/c++/v1
gtest=/usr/src/googletest/googletest/include
shim=$root/tests/msvc_shim

setup_fault() {
    echo "FAIL (set-up): $*"
    exit 1
}
installs="scripts/setup.sh installs it"
command -v "$clang_cl" >/dev/null || setup_fault "$clang_cl not found (package clang-tools-16; $installs)"
[ -f "$wine_sdk/windows/windows.h" ] ||
    setup_fault "Wine's SDK headers not found in $wine_sdk (package libwine-dev; $installs)"
[ -f "$libcxx/string" ] || setup_fault "libc++ headers not found in $libcxx (package libc++-16-dev; $installs)"
[ -f "$gtest/gtest/gtest.h" ] || setup_fault "GoogleTest headers not found in $gtest (package googletest; $installs)"
resource=$("$clang_cl" /clang:-print-resource-dir)
[ -f "$resource/include/intrin.h" ] || setup_fault "clang's own headers not found in $resource/include"

status=0
fail() {
    echo "FAIL: $*"
    status=1
}

# --- What only cl reports: a grep over every C++ file of the tree ---------------------------------

mapfile -t all_files < <(find zeltatray app examples bench tests -type f \( -name '*.cpp' -o -name '*.h' \) \
    -not -path 'tests/msvc_shim/*' | sort)
[ "${#all_files[@]}" -gt 0 ] || setup_fault "no sources found under $root"
[ -f tests/CMakeLists.txt ] || setup_fault "no tests/CMakeLists.txt under $root"

# GNU-only constructs outside a GCC/Clang guard. A line is guarded when an enclosing #if branch
# holds only for GCC or Clang: its condition names __GNUC__ or __clang__, or it is the #else of a
# condition on _MSC_VER. Comments are left out before matching.
gnu_only='#[[:space:]]*pragma[[:space:]]+GCC|__attribute__|__builtin_|__extension__|__typeof__'
gnu_hits=$(awk -v pattern="$gnu_only" '
    function guarded(   i) { for (i = 1; i <= depth; i++) if (gnu[i]) return 1; return 0 }
    # A condition that holds only for GCC or Clang: it asks for __GNUC__ or __clang__ (not negated),
    # or for no _MSC_VER.
    function gnu_condition(c) {
        return c ~ /(^|[^!])defined[[:space:]]*\(?[[:space:]]*(__GNUC__|__clang__)/ ||
               c ~ /#[[:space:]]*(ifdef|if|elif)[[:space:]]+(__GNUC__|__clang__)/ ||
               c ~ /!defined[[:space:]]*\(?[[:space:]]*_MSC_VER/ || c ~ /#[[:space:]]*ifndef[[:space:]]+_MSC_VER/
    }
    function msvc_condition(c) {
        return c ~ /(^|[^!])defined[[:space:]]*\(?[[:space:]]*_MSC_VER/ || c ~ /#[[:space:]]*ifdef[[:space:]]+_MSC_VER/
    }
    FNR == 1 { depth = 0 }
    {
        line = $0
        sub(/\/\/.*/, "", line)
        if (line ~ /^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef)([[:space:]]|\()/) {
            depth++
            msvc[depth] = msvc_condition(line)
            gnu[depth] = gnu_condition(line)
            next
        }
        if (line ~ /^[[:space:]]*#[[:space:]]*elif/) {
            msvc[depth] = msvc[depth] && msvc_condition(line)
            gnu[depth] = gnu_condition(line)
            next
        }
        # The #else of conditions that all ask for _MSC_VER is the branch of every other compiler.
        if (line ~ /^[[:space:]]*#[[:space:]]*else/) { gnu[depth] = msvc[depth]; next }
        if (line ~ /^[[:space:]]*#[[:space:]]*endif/) { if (depth > 0) depth--; next }
        if (line ~ pattern && !guarded()) print FILENAME ":" FNR ": " $0
    }' "${all_files[@]}")
if [ -n "$gnu_hits" ]; then
    fail "GCC/Clang-only constructs outside #if defined(__GNUC__) or __clang__ (cl rejects them or warns C4068):"
    echo "$gnu_hits"
fi

# The CRT functions cl deprecates in favour of their _s forms (C4996, an error under /WX), called
# anywhere (std:: or not). Comments are left out before matching.
deprecated='getenv|_wgetenv|strcpy|wcscpy|strncpy|wcsncpy|strcat|wcscat|strncat|wcsncat|sprintf|vsprintf|swprintf'
deprecated+='|_snprintf|_snwprintf|_vsnprintf|sscanf|swscanf|scanf|fscanf|fopen|_wfopen|freopen|strtok|wcstok'
deprecated+='|gmtime|localtime|ctime|asctime|mbstowcs|wcstombs|wctomb|strerror|tmpnam|strdup|wcsdup|_itoa|_ultoa'
crt_hits=$(for f in "${all_files[@]}"; do
    sed -e 's|//.*||' "$f" | grep -nE "(^|[^[:alnum:]_.>])(std::)?($deprecated)[[:space:]]*\(" |
        sed "s|^|$f:|" || true
done)
if [ -n "$crt_hits" ]; then
    fail "CRT functions that cl deprecates (C4996); use a Win32 call or the _s form instead:"
    echo "$crt_hits"
fi

# --- The compile -----------------------------------------------------------------------------------

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each public header alone, as a program would include it first.
mapfile -t public_headers < <(find zeltatray -type f -name '*.h' -not -path '*/internal/*' | sort)
mkdir -p "$work/headers"
header_tus=()
for h in "${public_headers[@]}"; do
    tu="$work/headers/$(echo "$h" | tr '/' '_').cpp"
    echo "#include <$h>" >"$tu"
    header_tus+=("$tu")
done

# cl's options as CMake's Visual Studio generator and the project's options give them, in response
# files (read with the shell's quoting). The shims come before Wine's headers (some wrap one of them
# with #include_next); libc++ comes before every C header, as its own <stddef.h> and the like must
# be found first.
cat >"$work/common.rsp" <<OPTIONS
--target=x86_64-pc-windows-msvc /Zs /std:c++20 /W4 /WX /permissive- /utf-8 /EHsc /GR
-fms-compatibility -fms-extensions
-nobuiltininc -imsvc $libcxx -imsvc $shim -imsvc $resource/include
-imsvc $wine_sdk/msvcrt -imsvc $wine_sdk/windows -imsvc $gtest
/DWINE_UNICODE_NATIVE /D_LIBCPP_NO_VCRUNTIME /DWIN32 /D_WINDOWS /I$root
OPTIONS
echo "/DUNICODE /D_UNICODE" >"$work/UNICODE.rsp"
echo "/D_MBCS" >"$work/_MBCS.rsp"
# Each kind of translation unit with the definitions and include folders its CMake target has.
library_defs="/DWINVER=0x0601 /D_WIN32_WINNT=0x0601 /D_WIN32_IE=0x0600 /DNOMINMAX" # cmake/ZeltaTrayLibrary.cmake
echo "$library_defs" >"$work/lib.rsp"
echo "" >"$work/program.rsp"
echo "" >"$work/header.rsp"
# The tests: NOMINMAX (tests/CMakeLists.txt), and each program path that tests/CMakeLists.txt
# gives a test as ZT_<NAME>="<path>", here a stand-in path.
echo "/DNOMINMAX /I$root/tests" >"$work/test.rsp"
{ grep -oE '"ZT_[A-Z0-9_]+=' tests/CMakeLists.txt || true; } | tr -d '"=' | sort -u |
    while read -r name; do echo "'/D$name=\"$name.exe\"'"; done >>"$work/test.rsp"
echo "$library_defs /I$root/tests" >"$work/bench.rsp" # bench/CMakeLists.txt

jobs_file="$work/jobs"
: >"$jobs_file"
add_jobs() { # <kind> <files...>
    local kind=$1 f
    shift
    for f in "$@"; do
        for charset in UNICODE _MBCS; do printf '%s %s %s\n' "$charset" "$kind" "$f" >>"$jobs_file"; done
    done
}
mapfile -t lib_tus < <(find zeltatray -type f -name '*.cpp' | sort)
mapfile -t program_tus < <(find app examples -type f -name '*.cpp' | sort)
mapfile -t test_tus < <(find tests -maxdepth 1 -name '*.cpp' | sort; find tests/support tests/tools -name '*.cpp' | sort)
mapfile -t bench_tus < <(find bench -type f -name '*.cpp' | sort)
# A kind that finds nothing means the tree moved under this script: a check over nothing must not pass.
for kind in lib_tus program_tus test_tus bench_tus public_headers; do
    declare -n found=$kind
    [ "${#found[@]}" -gt 0 ] || setup_fault "no files for $kind under $root: the tree's layout changed"
done
add_jobs lib "${lib_tus[@]}"
add_jobs program "${program_tus[@]}"
add_jobs test "${test_tus[@]}"
add_jobs bench "${bench_tus[@]}"
add_jobs header "${header_tus[@]}"

export CLANG_CL=$clang_cl WORK=$work
compile_one() { # <charset> <kind> <file>
    local charset=$1 kind=$2 file=$3 log
    log="$WORK/$(echo "$charset-$file" | tr '/' '_').log"
    if ! "$CLANG_CL" --rsp-quoting=posix "@$WORK/common.rsp" "@$WORK/$kind.rsp" "@$WORK/$charset.rsp" "$file" \
        >"$log" 2>&1; then
        { echo "== $file ($charset)"; head -30 "$log"; } >"$log.failed"
    fi
}
export -f compile_one
start=$SECONDS
xargs -P "$jobs" -L 1 bash -c 'compile_one "$@"' _ <"$jobs_file"
total=$(wc -l <"$jobs_file")
failed=$(find "$work" -name '*.failed' | wc -l)
if [ "$failed" -gt 0 ]; then
    fail "$failed of $total compiles in MSVC mode failed:"
    find "$work" -name '*.failed' | sort | xargs cat | sed "s|$work/headers/||"
fi
echo "$total compiles in MSVC mode (${#lib_tus[@]} library sources, ${#program_tus[@]} program sources," \
    "${#test_tus[@]} test sources, ${#bench_tus[@]} bench sources, ${#public_headers[@]} public headers alone;" \
    "UNICODE and _MBCS), $failed failed, in $((SECONDS - start)) s"
exit $status
