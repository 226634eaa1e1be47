#!/usr/bin/env bash
# The library's include graph, read from the sources (every include, quoted or angled, resolved the
# way the compiler would: beside the including file, then from the include root):
# - library files include only library files: nothing of tests/, app/, bench/ or examples/;
# - layers include only themselves and the layers below them (testing -> texticon -> tray -> timer -> platform,
#   whose areas are base, windows, controls, formreader, graphics and shell);
# - an internal/ header is reached from library sources only, never from a public header;
# - the form reader's files reach no form, control or application header, directly or through
#   another header: the reader knows its root only through IFormRoot;
# - no header reaches itself.
# Usage: include_graph_test.sh <source folder>
set -euo pipefail
root=${1:?source folder}
cd "$root"
status=0
fail() { echo "FAIL: $*"; status=1; }

rank() {
  case $1 in
    base | windows | controls | formreader | graphics | shell) echo 0 ;;
    timer) echo 1 ;; tray) echo 2 ;; texticon) echo 3 ;; testing) echo 4 ;; *) echo -1 ;;
  esac
}

# Direct includes of one file, as paths from the repository root where they resolve to a file of
# this tree (the file's own folder first, then the root), else as written.
includes() {
  local file=$1 dir
  dir=$(dirname "$file")
  sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\([^>"]*\)[>"].*|\1|p' "$file" |
    while read -r inc; do
      if [ -f "$dir/$inc" ]; then
        realpath -m --relative-to=. "$dir/$inc"
      elif [ -f "$inc" ]; then
        echo "$inc"
      elif [[ $inc == zeltatray/* ]]; then
        echo "$inc"  # a library header that does not exist: reported below
      fi
    done
}

library_files=$(find zeltatray -name '*.h' -o -name '*.cpp' | sort)

# Each library file's includes, read once.
declare -A includes_of=()
for file in $library_files; do
  includes_of[$file]=$(includes "$file")
done
includes_cached() { echo "${includes_of[$1]-}"; }
public_headers=$(find zeltatray -name '*.h' -not -path '*/internal/*' | sort)

for file in $library_files; do
  layer=$(echo "$file" | cut -d/ -f2)
  for inc in $(includes_cached "$file"); do
    case $inc in
      zeltatray/*) ;;
      *) fail "$file includes $inc, which is not a file of the library"; continue ;;
    esac
    [ -f "$inc" ] || { fail "$file includes $inc, which does not exist"; continue; }
    inc_layer=$(echo "$inc" | cut -d/ -f2)
    if [ "$(rank "$inc_layer")" -gt "$(rank "$layer")" ]; then
      fail "$file includes $inc, a layer above its own"
    fi
  done
done

for file in $public_headers; do
  for inc in $(includes_cached "$file"); do
    [[ $inc == */internal/* ]] && fail "public header $file includes the internal $inc"
  done
done

# Everything a file reaches through its includes.
reach() {
  local -A seen=()
  local queue=("$@") next
  while [ ${#queue[@]} -gt 0 ]; do
    next=${queue[0]}
    queue=("${queue[@]:1}")
    [ -n "${seen[$next]:-}" ] && continue
    seen[$next]=1
    [ -f "$next" ] || continue
    for inc in $(includes_cached "$next"); do
      queue+=("$inc")
    done
  done
  printf '%s\n' "${!seen[@]}"
}

reader=(zeltatray/formreader/*.h zeltatray/formreader/*.cpp)
[ ${#reader[@]} -ge 10 ] || fail "the form reader's files are missing"
for file in "${reader[@]}"; do
  if bad=$(reach "$file" | grep -E '^zeltatray/controls/'); then
    fail "$file reaches $(echo $bad)"
  fi
done

# The parser knows no component: of the library it includes the stored values and the errors only.
for inc in $(includes_cached zeltatray/formreader/FormText.h) $(includes_cached zeltatray/formreader/FormText.cpp); do
  case $inc in
    zeltatray/formreader/FormText.h | zeltatray/formreader/PropValue.h | zeltatray/base/Exceptions.h) ;;
    *) fail "the form text's parser includes $inc" ;;
  esac
done

for file in $(find zeltatray -name '*.h' | sort); do
  for inc in $(includes_cached "$file"); do
    if reach "$inc" | grep -qx "$file"; then
      fail "$file and $inc include each other"
    fi
  done
done

[ $status -eq 0 ] && echo "include graph: library files include only the library, layers point down, internal headers stay inside, the form reader reaches no form, no header cycle"
exit $status
