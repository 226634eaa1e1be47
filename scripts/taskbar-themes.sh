#!/usr/bin/env bash
# Makes the README's picture of one program on a dark and on a light taskbar, on purpose (as
# scripts/screenshots.sh does the others): the example tray_app in Wine's virtual desktop, on a
# virtual display, in a Wine prefix of its own (build/x86_64/wineprefix-themes), once per theme, with
# its menu opened by a real right click; the notification area's corner of the two desktops one
# above the other, at twice the size by whole pixels, in docs/taskbar-themes.png (dark on top).
#
# How a theme is made on Wine: Wine's taskbar is drawn in the menu colour (HKCU\Control Panel\Colors,
# value Menu), read when the session starts, and Wine has no SystemUsesLightTheme of its own. Each
# run sets the colours and that value together before its session starts:
#   dark   Menu 32 32 32, MenuText 255 255 255, SystemUsesLightTheme 0
#   light  Menu 243 243 243, MenuText 0 0 0, SystemUsesLightTheme 1
# The menu is drawn in Wine's menu colours too: Wine has no dark menus of the apps' own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/x86_64"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX="$build/wineprefix-themes" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
width=360
height=200

# Runs inside the virtual display: one theme, one screenshot.
theme_session() {
  local theme=$1 shot=$2 menu menutext light
  case $theme in
    dark) menu="32 32 32" menutext="255 255 255" light=0 ;;
    light) menu="243 243 243" menutext="0 0 0" light=1 ;;
  esac
  "$wine" reg add 'HKCU\Control Panel\Colors' /v Menu /d "$menu" /f >/dev/null 2>&1
  "$wine" reg add 'HKCU\Control Panel\Colors' /v MenuText /d "$menutext" /f >/dev/null 2>&1
  "$wine" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
    /v SystemUsesLightTheme /t REG_DWORD /d "$light" /f >/dev/null 2>&1
  # The colours are read when the session starts: a fresh one.
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w
  "$wine" explorer /desktop=shell,${width}x${height} "Z:${build//\//\\}\\examples\\tray_app.exe" &
  # The driver waits (bounded) for both icons, right-clicks the first and leaves its menu open.
  "$wine" "$build/tests/e2e_driver.exe" menu
  sleep 1 # let the menu finish drawing
  import -window root -crop ${width}x${height}+0+0 +repage "$shot"
  "$wineserver" -k >/dev/null 2>&1 || true
}

if [ "${1:-}" = "--session" ]; then
  theme_session "$2" "$3"
  exit
fi

"$root/scripts/setup.sh"
"$root/scripts/build.sh" x86_64 tray_app e2e_driver
if [ ! -f "$WINEPREFIX/.zeltatray-themes-ready" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1 || true
  # A crash ends the program at once instead of waiting in Wine's debugger.
  "$wine" reg add 'HKCU\Software\Wine\DllOverrides' /v winedbg.exe /d "" /f >/dev/null 2>&1
  "$wineserver" -w
  touch "$WINEPREFIX/.zeltatray-themes-ready"
fi
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
for theme in dark light; do
  xvfb-run -a -s "-screen 0 1024x768x24" "$0" --session "$theme" "$shots/$theme.png"
done
mkdir -p "$root/docs"
# The right part, where the icons and the menu are, at twice the size by whole pixels.
convert "$shots/dark.png" "$shots/light.png" -gravity east -crop 200x${height}+0+0 +repage -append \
  -filter point -resize 200% "$root/docs/taskbar-themes.png"
echo "saved $root/docs/taskbar-themes.png"
