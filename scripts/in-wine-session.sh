#!/usr/bin/env bash
# Runs inside the virtual display: prepares the Wine prefix, starts a persistent Wine server (later
# programs then start in about 0.1 s instead of 1-2 s), runs the command, stops the server.
#
# Programs run in a Wine virtual desktop rather than as bare X windows: without a window manager on
# the virtual display, every hide of a top-level window (the shell's tray icons included) waits about
# 2 s for an answer that never comes; inside a virtual desktop Wine manages the windows itself.
set -uo pipefail
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
desktop_key='HKCU\Software\Wine\Explorer'
mkdir -p "$WINEPREFIX"
"$wineserver" -p
if ! "$wine" reg query "$desktop_key" /v Desktop >/dev/null 2>&1; then
  "$wine" reg add "$desktop_key" /v Desktop /d Default /f >/dev/null 2>&1
  "$wine" reg add "$desktop_key\\Desktops" /v Default /d 1024x768 /f >/dev/null 2>&1
  "$wineserver" -k >/dev/null 2>&1 # the desktop process restarts with the new setting
  "$wineserver" -w
  "$wineserver" -p
fi
"$wine" wineboot -i >/dev/null 2>&1 || true
"$(dirname "$0")/wine-no-debugger.sh"
"$(dirname "$0")/wine-prefix-fonts.sh"
"$@"
status=$?
"$wineserver" -k >/dev/null 2>&1 || true
exit $status
