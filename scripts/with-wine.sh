#!/usr/bin/env bash
# with-wine.sh BUILD_DIR COMMAND...: runs COMMAND on one virtual X display with a warm Wine server
# whose prefix lives in BUILD_DIR/wineprefix.
set -euo pipefail
build=$(cd "$1" && pwd); shift
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
exec xvfb-run -a -s "-screen 0 1024x768x24" "$(dirname "$0")/in-wine-session.sh" "$@"
