#!/usr/bin/env bash
# Installs what is missing, builds the program, and runs it.
# - With a usable X display ($DISPLAY set and answering): app.exe on that display, until you close it.
# - Without one: app.exe in Wine's virtual desktop (640x400, with a taskbar) on a virtual display;
#   once its window and tray icon are up it presses "Показать", saves a screenshot of the window,
#   the icon and the balloon to build/screenshots/screenshot.png, and closes the program.
# scripts/run.sh --dpi 144 does the same on a screen at 144 DPI (150%), in a Wine prefix of its own
# (build/x86_64/wineprefix-dpi144), on a desktop as much larger, and saves screenshot-150.png.
# It leaves the tracked files alone: scripts/screenshots.sh makes the README's pictures on purpose
# (ZT_SCREENSHOT_DIR names the folder the pictures go to).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/x86_64"
wine=/usr/lib/wine/wine64

# Runs inside the virtual display's Wine session (see the end of this script).
screenshot_session() {
  local dpi=$1
  local app="Z:${build//\//\\}\\app.exe"
  local driver="$build/tests/e2e_driver.exe"
  local width=$((640 * dpi / 96)) height=$((400 * dpi / 96))
  local shots="${ZT_SCREENSHOT_DIR:-$root/build/screenshots}"
  local shot="$shots/screenshot.png"
  if [ "$dpi" != 96 ]; then
    shot="$shots/screenshot-$((dpi * 100 / 96)).png"
    # The prefix at that DPI, made on first use by the tests' launcher.
    "$build/wine-run-dpi.sh" "$dpi" cmd /c exit >/dev/null 2>&1
    export WINEPREFIX="$build/wineprefix-dpi$dpi"
  fi
  "$wine" explorer /desktop=shell,${width}x${height} "$app" &
  # The driver waits (bounded) for the window and the icon, presses the button and waits for the balloon.
  "$wine" "$driver" show
  sleep 1 # let the balloon finish drawing
  mkdir -p "$shots"
  # The "shell" desktop is the window at the top left of the virtual screen, mapped last and so
  # above any other.
  import -window root -crop ${width}x${height}+0+0 +repage "$shot"
  echo "saved $shot"
  "$wine" "$driver" close
  # The desktop's explorer ends with the Wine session, which stops right after this.
}

if [ "${1:-}" = "--screenshot-session" ]; then
  screenshot_session "$2"
  exit
fi

dpi=96
if [ "${1:-}" = "--dpi" ]; then
  dpi=${2:?"--dpi needs a number, e.g. 144"}
fi

"$root/scripts/setup.sh"
# The program, and the driver that presses its button for the screenshot: not the tests.
"$root/scripts/build.sh" x86_64 app e2e_driver

if [ "$dpi" = 96 ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  # A prefix of its own: the tests' prefix puts every program in a virtual desktop, while here the
  # program's windows belong on your desktop, under your window manager.
  export WINEPREFIX="$build/wineprefix-display" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  exec "$wine" "$build/app.exe"
fi

echo "no usable display: running in a virtual one and saving a screenshot"
exec "$root/scripts/with-wine.sh" "$build" "$root/scripts/run.sh" --screenshot-session "$dpi"
