#!/bin/sh
# crash_check.sh WINE_RUN CRASH_CHECK_EXE: crash_check under Wine, which writes its report of an
# unhandled exception to the Unix error output, where no Windows program can read it. Passes only
# when crash_check passed (the helper ended with the access violation's code, at once) and Wine
# reported the page fault; a program that cannot start (Wine's exit 53) fails.
output=$("$1" "$2" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" -ne 0 ]; then
  echo "crash_check.sh: FAILED: crash_check ended with $status"
  exit 1
fi
if ! printf '%s\n' "$output" | grep -q "Unhandled page fault"; then
  echo "crash_check.sh: FAILED: Wine reported no page fault"
  exit 1
fi
echo "crash_check.sh: Wine reported the page fault"
