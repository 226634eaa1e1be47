#!/usr/bin/env bash
# Runs inside the virtual display: starts a persistent Wine server (later programs then start in about
# 0.1 s), makes sure the prefix exists, runs the command, and stops the server afterwards.
set -uo pipefail
wineserver -p
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
"$@"
status=$?
wineserver -k >/dev/null 2>&1 || true
exit $status
