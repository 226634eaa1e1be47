#!/usr/bin/env bash
# Makes the README's pictures again, on purpose: the demo at 100% and at 150% in Wine's virtual
# desktop on a virtual display, saved over docs/screenshot.png and docs/screenshot-150.png, and the
# example on a dark and a light taskbar, docs/taskbar-themes.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export ZT_SCREENSHOT_DIR="$root/docs"
DISPLAY= "$root/scripts/run.sh"
DISPLAY= "$root/scripts/run.sh" --dpi 144
"$root/scripts/taskbar-themes.sh"
