#!/usr/bin/env bash
# Turns off the debugger that Wine starts when a program crashes, in the prefix $WINEPREFIX: a crash
# must end the program at once, with a failure, instead of leaving it waiting in winedbg. Wine
# starts winedbg even with no debugger named under AeDebug; disabling the program itself is what
# holds.
set -uo pipefail
/usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\DllOverrides' /v winedbg.exe /d "" /f >/dev/null 2>&1
exit 0
