#!/usr/bin/env bash
# check-skips.sh BUILD_DIR CTEST_LOG JUNIT: after a ctest run whose output is in CTEST_LOG and whose
# --output-junit file is JUNIT, fails when an entry was skipped. ctest counts a skip as a pass
# ("100% tests passed") and exits 0, but a skipped check was never made. The one skip allowed is an
# entry the host cannot run at all (labelled host_cannot_run in tests/CMakeLists.txt: the Wine-only
# entries on a Windows host); it is printed with its reason.
set -euo pipefail
build=$1 log=$2 junit=$3

# The entries ctest lists under "The following tests did not run:" as "(Skipped)".
skipped=$(sed -n '/^The following tests did not run:/,/^$/p' "$log" |
          sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p')
[ -n "$skipped" ] || exit 0

allowed=$(ctest --test-dir "$build" -N -L '^host_cannot_run$' | sed -n 's/^[[:space:]]*Test[[:space:]]*#[0-9]*: //p')

# What an entry printed, from the JUnit file (XML-escaped there).
output_of() {
  sed -n "/<testcase name=\"$1\"/,/<\/testcase>/p" "$junit" | sed -e 's/.*<system-out>//' -e 's/<\/system-out>.*//' \
    -e '/<testcase /d' -e '/<\/testcase>/d' -e '/<skipped /d' \
    -e "s/&apos;/'/g" -e 's/&quot;/"/g' -e 's/&lt;/</g' -e 's/&gt;/>/g' -e 's/&amp;/\&/g'
}

status=0
while IFS= read -r name; do
  if grep -qxF "$name" <<<"$allowed"; then
    echo "skipped, as this host cannot run it: $name: $(output_of "$name" | sed -n 's/^skipped: //p' | head -n 1)"
  else
    echo "FAILED: $name was skipped; a skipped check proves nothing. What it said of the skip:"
    output_of "$name" | grep -i 'skip' | sed 's/^/    /' || echo "    (nothing; see ctest --test-dir $build -R '^$name\$' -V)"
    status=1
  fi
done <<<"$skipped"
exit $status
