#!/usr/bin/env bash
# Gives the Wine prefix $WINEPREFIX the Marlett font that draws the caption buttons (minimize,
# maximize, close) and the menus' check marks. Debian's Wine does not find the copy that fonts-wine
# installs (/usr/share/wine/fonts/marlett.ttf), and the buttons then show Marlett's letters, "0 1 r",
# in another font; a copy in the prefix's own Fonts folder is found.
set -uo pipefail
fonts="$WINEPREFIX/drive_c/windows/Fonts"
source=/usr/share/wine/fonts/marlett.ttf
if [ -f "$source" ] && [ -d "$fonts" ] && [ ! -f "$fonts/marlett.ttf" ]; then
  cp "$source" "$fonts/marlett.ttf"
fi
exit 0
