#!/usr/bin/env bash
# Turns off the debugger that Wine starts when a program crashes, in the prefix $WINEPREFIX: a crash
# must end the program at once, with a failure, instead of leaving it waiting in winedbg.
set -uo pipefail
wine=/usr/lib/wine/wine64
for key in 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
           'HKLM\Software\Wow6432Node\Microsoft\Windows NT\CurrentVersion\AeDebug'; do
  if "$wine" reg query "$key" /v Debugger >/dev/null 2>&1; then
    "$wine" reg delete "$key" /v Debugger /f >/dev/null 2>&1
  fi
done
exit 0
