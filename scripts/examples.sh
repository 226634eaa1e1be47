#!/usr/bin/env bash
# examples.sh [tray_app | own_loop | form_tray | my_tray]: installs what is missing, builds the examples and runs
# one (tray_app by default) in Wine's virtual desktop, a window with its own taskbar and notification
# area: on your X display when there is a usable one, until you close the desktop's window (right-click
# the icons to use their menus; "Quit" ends the program); otherwise on a virtual display, where it
# saves a screenshot of the desktop after a few seconds to build/screenshots/<example>.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/x86_64"
wine=/usr/lib/wine/wine64
example=${1:-tray_app}
case $example in
  tray_app | own_loop | form_tray | my_tray) ;;
  *) echo "usage: scripts/examples.sh [tray_app | own_loop | form_tray | my_tray]" >&2; exit 2 ;;
esac

if [ "${2:-}" = "--screenshot-session" ]; then
  "$wine" explorer /desktop=examples,640x400 "Z:${build//\//\\}\\examples\\$example.exe" &
  sleep 6 # the program's start, its icons and its first balloon
  mkdir -p "$root/build/screenshots"
  import -window root -crop 640x400+0+0 +repage "$root/build/screenshots/$example.png"
  echo "saved $root/build/screenshots/$example.png"
  exit
fi

"$root/scripts/setup.sh"
"$root/scripts/build.sh" x86_64 tray_app own_loop form_tray my_tray

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  export WINEPREFIX="$build/wineprefix-display" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  exec "$wine" explorer /desktop=examples,800x600 "$build/examples/$example.exe"
fi

echo "no usable display: running in a virtual one and saving a screenshot"
exec "$root/scripts/with-wine.sh" "$build" "$root/scripts/examples.sh" "$example" --screenshot-session
