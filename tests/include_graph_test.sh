#!/usr/bin/env bash
# The library's include graph, read from the sources: layers include only themselves and the layers
# below them (texticon -> tray -> timer -> platform), and the form reader's files reach no form,
# control or application header, directly or through another header: the reader knows its root only
# through IFormRoot. Usage: include_graph_test.sh <source folder>
set -euo pipefail
root=${1:?source folder}
cd "$root"
status=0

rank() {
  case $1 in
    platform) echo 0 ;; timer) echo 1 ;; tray) echo 2 ;; texticon) echo 3 ;; *) echo -1 ;;
  esac
}

# Direct includes of one file, as layer/File.h.
includes() {
  sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*<zeltatray/\([a-z]*/[A-Za-z0-9_]*\.h\)>.*|\1|p' "$1"
}

for layer in platform timer tray texticon; do
  for file in "$layer"/*.h "$layer"/*.cpp; do
    for inc in $(includes "$file"); do
      if [ "$(rank "${inc%%/*}")" -gt "$(rank "$layer")" ]; then
        echo "FAIL: $file includes $inc, a layer above its own"
        status=1
      fi
    done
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
    for inc in $(includes "$next"); do
      queue+=("$inc")
    done
  done
  printf '%s\n' "${!seen[@]}"
}

forms='^platform/(Forms|WinControl|Form|Button|Application)\.h$'
for file in platform/FormReader.h platform/FormReader.cpp platform/FormResource.cpp platform/FormText.h \
            platform/FormText.cpp platform/PropValue.h platform/PropValue.cpp platform/ComponentClasses.h \
            platform/ComponentClasses.cpp platform/ReaderContext.h platform/ReaderContext.cpp platform/FormRoot.h \
            platform/PropertyTable.h platform/PropertyTable.cpp; do
  if [ ! -f "$file" ]; then
    echo "FAIL: $file is missing"
    status=1
    continue
  fi
  if bad=$(reach "$file" | grep -E "$forms"); then
    echo "FAIL: $file reaches $(echo $bad)"
    status=1
  fi
done

# The parser knows no component: of the library it includes the stored values and the errors only.
for inc in $(includes platform/FormText.h) $(includes platform/FormText.cpp); do
  case $inc in
    platform/FormText.h | platform/PropValue.h | platform/Exceptions.h) ;;
    *) echo "FAIL: the form text's parser includes $inc"; status=1 ;;
  esac
done

# No header reaches itself.
for file in platform/*.h timer/*.h tray/*.h texticon/*.h; do
  for inc in $(includes "$file"); do
    if reach "$inc" | grep -qx "$file"; then
      echo "FAIL: $file and $inc include each other"
      status=1
    fi
  done
done

[ $status -eq 0 ] && echo "include graph: layers point down, the form reader reaches no form, no header cycle"
exit $status
