#!/usr/bin/env bash
# link_test.sh MAP AR FORMS TRAY [LOWER...]: the one-icon program (bench/size_tray.cpp, on
# ZeltaTray::tray alone) links no object of the forms layer, read from its link map MAP. FORMS and TRAY
# are the forms and tray layer archives, LOWER the layers below (their member lists are read with AR).
# GNU ld's map names a member with its archive, "libzeltatray_tray.a(ZeltaTrayIcon.cpp.obj)"; lld's
# names the member alone, "ZeltaTrayIcon.cpp.obj:(.text)". So the objects the map names are read in
# both forms, a member of the forms layer must share its name with no member below it, and the map
# must name objects of the tray layer: a map whose format this reading misses fails rather than
# passing empty.
set -euo pipefail
map=$1 ar=$2 forms=$3 tray=$4
shift 4
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -s "$map" ] || fail "no link map at $map (build the bench's size_tray first)"
members() { "$ar" t "$1" | sort -u; }
forms_members=$(members "$forms")
tray_members=$(members "$tray")
[ -n "$forms_members" ] && [ -n "$tray_members" ] || fail "cannot read the members of $forms or $tray"
lower_members=$(for archive in "$tray" "$@"; do members "$archive"; done | sort -u)
shared=$(comm -12 <(echo "$forms_members") <(echo "$lower_members"))
[ -z "$shared" ] || fail "members of the forms layer share their names with lower ones, which lld's map cannot tell apart:"$'\n'"$shared"

# Every object the map names as an input: "archive(member)" (GNU ld) or "member:(section)" (lld).
named=$({ grep -oE '[A-Za-z0-9_.+-]+\.(obj|o)(\)|:\()' "$map" || true; } | sed -E 's/(\)|:\()$//' | sort -u)
from_tray=$(comm -12 <(echo "$tray_members") <(echo "$named"))
[ -n "$from_tray" ] || fail "the map names no object of the tray layer: its format is not read right ($map)"
from_forms=$(comm -12 <(echo "$forms_members") <(echo "$named"))
if grep -q "$(basename "$forms")(" "$map" || [ -n "$from_forms" ]; then
  fail "the one-icon program links objects of the forms layer:"$'\n'"${from_forms:-$(basename "$forms") named in $map}"
fi
echo "the one-icon program links $(echo "$from_tray" | wc -l) objects of the tray layer and none of the forms layer's $(echo "$forms_members" | wc -l)"
