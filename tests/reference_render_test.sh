#!/usr/bin/env bash
# The API reference as a browser shows it: doxygen makes the reader's view, then headless Chromium
# renders three pages to PNG (the main page, the tray icon's class page, the tray icons' module
# page), and each picture must exist and hold a page (more than a few colours: not blank). The
# pictures stay in the output folder for a person to look at.
# Usage: reference_render_test.sh <doxygen> <Doxyfile of the reader's view> <output folder> <source folder>
set -euo pipefail
doxygen=${1:?doxygen} doxyfile=${2:?Doxyfile} out=${3:?output folder} src=${4:?source folder}
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "FAIL: chromium not found (scripts/setup.sh installs it): a missing tool is a set-up fault"
  exit 1
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
doxyfile=$(cd "$(dirname "$doxyfile")" && pwd)/$(basename "$doxyfile")
cd "$src"
rm -rf "$out/html" "$out"/*.png
printf '@INCLUDE = %s\nOUTPUT_DIRECTORY = %s\n' "$doxyfile" "$out" | "$doxygen" - >"$out/doxygen.log" 2>&1 ||
  { cat "$out/doxygen.log"; echo "FAIL: doxygen failed"; exit 1; }

profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
sandbox=()
[ "$(id -u)" = 0 ] && sandbox=(--no-sandbox) # Chromium's sandbox refuses to run as root
status=0
for shot in index:index.html tray_icon_class:classzelta_1_1TZeltaTrayIcon.html tray_icons_module:group__tray__icons.html; do
  name=${shot%%:*} page=$out/html/${shot#*:}
  png=$out/$name.png
  if [ ! -f "$page" ]; then
    echo "FAIL: $page was not made"; status=1; continue
  fi
  # The virtual time lets the navigation tree's scripts run before the picture is taken.
  timeout 120 "$browser" --headless --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync "${sandbox[@]}" --user-data-dir="$profile" \
    --virtual-time-budget=5000 --screenshot="$png" --window-size=1280,1600 "file://$page" \
    >"$out/$name.log" 2>&1 || true
  if [ ! -s "$png" ]; then
    tail -n 5 "$out/$name.log"; echo "FAIL: no picture of $page"; status=1; continue
  fi
  colours=$(identify -format %k "$png")
  if [ "$colours" -le 16 ]; then
    echo "FAIL: $png is blank ($colours colours)"; status=1; continue
  fi
  echo "$png: $colours colours"
done
exit $status
