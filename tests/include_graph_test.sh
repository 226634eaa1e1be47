#!/usr/bin/env bash
# The library's include graph, read from the sources (every include, quoted or angled, resolved the
# way the compiler would: beside the including file, then from the include root):
# - library files include only library files: nothing of tests/, app/, bench/ or examples/;
# - layers include only themselves and the layers below them, and inside a layer an area includes only
#   itself and the areas before it:
#     core   (base, windows, graphics, shell, menus)
#     timer  (timer)
#     tray   (tray, texticon)
#     testing (testing: the test kit, on tray, beside forms)
#     forms  (formreader, controls, forms);
# - an internal/ header is reached from library sources only, never from a public header;
# - the form reader's files reach no form, control or application header, directly or through
#   another header: the reader knows its root only through IFormRoot; the form text's parser and its
#   stored values reach nothing of graphics;
# - no header reaches itself.
# Usage: include_graph_test.sh <source folder>
set -euo pipefail
root=${1:?source folder}
cd "$root"
status=0
fail() { echo "FAIL: $*"; status=1; }

# Each area's rank: the layer in the tens, the area's place in its layer in the units.
rank() {
  case $1 in
    base) echo 0 ;; windows) echo 1 ;; graphics) echo 2 ;; shell) echo 3 ;; menus) echo 4 ;;
    timer) echo 10 ;;
    tray) echo 20 ;; texticon) echo 21 ;;
    testing) echo 30 ;;
    formreader) echo 40 ;; controls) echo 41 ;; forms) echo 42 ;;
    *) echo "" ;;
  esac
}
# The test kit sits on tray and beside forms: it may not reach the forms layer either.
layer_of() { local r; r=$(rank "$1"); [ -n "$r" ] && echo $((r / 10)); }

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
  [ -n "$(rank "$layer")" ] || { fail "$file is in $layer, which is no area of any layer"; continue; }
  for inc in $(includes_cached "$file"); do
    case $inc in
      zeltatray/*) ;;
      *) fail "$file includes $inc, which is not a file of the library"; continue ;;
    esac
    [ -f "$inc" ] || { fail "$file includes $inc, which does not exist"; continue; }
    inc_layer=$(echo "$inc" | cut -d/ -f2)
    if [ -z "$(rank "$inc_layer")" ]; then
      fail "$file includes $inc, which is in no area of any layer"
    elif [ "$(layer_of "$inc_layer")" -gt "$(layer_of "$layer")" ]; then
      fail "$file includes $inc, a layer above its own"
    elif [ "$(rank "$inc_layer")" -gt "$(rank "$layer")" ]; then
      fail "$file includes $inc, an area after its own in its layer"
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

# The parser and its stored values know nothing of graphics, directly or through another header.
for file in zeltatray/formreader/FormText.h zeltatray/formreader/FormText.cpp zeltatray/formreader/PropValue.h \
            zeltatray/formreader/PropValue.cpp; do
  if bad=$(reach "$file" | grep -E '^zeltatray/graphics/'); then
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

[ $status -eq 0 ] && echo "include graph: library files include only the library, layers and areas point down, internal headers stay inside, the form reader reaches no form, the parser no graphics, no header cycle"
exit $status
