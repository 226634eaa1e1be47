#!/usr/bin/env python3
"""Draws the program's two pictures and writes them where the build takes them from.

  app/MainIcon.ico   the application icon MAINICON (32x32, 16 colours)
  app/Unit1.dfm      the tray icon picture: the hex of ZeltaTrayIcon1's Icon.Data, rewritten in place

Run it after changing a picture and commit its output; the build itself never runs it.
    python3 tools/make_icons.py [--show]
"""
import re
import struct
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SIZE = 32

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (128, 128, 128),
    (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, GREY = range(8)
SILVER, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)
CLEAR = None  # a transparent pixel


class Picture:
    """A 32x32 grid of palette indexes (or CLEAR), drawn top row first."""

    def __init__(self):
        self.rows = [[CLEAR] * SIZE for _ in range(SIZE)]

    def fill(self, left, top, right, bottom, colour):
        """Fills columns left..right and rows top..bottom, both inclusive."""
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                self.rows[y][x] = colour

    def frame(self, left, top, right, bottom, colour):
        self.fill(left, top, right, top, colour)
        self.fill(left, bottom, right, bottom, colour)
        self.fill(left, top, left, bottom, colour)
        self.fill(right, top, right, bottom, colour)

    def set(self, x, y, colour):
        self.rows[y][x] = colour


def tray_picture():
    """A small window: grey frame 30x25 at rows 3-27, a two-pixel black edge right and below."""
    p = Picture()
    # The black edge first; the window covers all of it but the right and bottom two pixels.
    p.fill(0, 3, 31, 29, BLACK)
    p.fill(0, 3, 29, 27, GREY)            # frame: columns 0-29, rows 3-27
    p.fill(1, 4, 28, 7, SILVER)           # title strip
    p.fill(1, 8, 28, 26, WHITE)           # client area
    p.frame(3, 10, 11, 24, SILVER)        # panel on the left: silver outline ...
    p.fill(4, 11, 10, 23, GREY)           # ... around a grey face
    for y in (11, 14, 17, 20, 23):        # a column of short lines in the middle
        p.fill(14, y, 20, y, SILVER)
    p.fill(24, 10, 26, 12, TEAL)          # the mark at the upper right
    return p


def main_icon():
    """The application icon: a yellow balloon rising from a blue taskbar, with a red mark."""
    p = Picture()
    # The taskbar with its notification area at the right.
    p.fill(0, 24, 31, 31, NAVY)
    p.fill(0, 24, 31, 24, BLUE)
    p.fill(21, 26, 30, 30, GREY)
    p.frame(21, 26, 30, 30, SILVER)
    p.fill(24, 27, 27, 29, TEAL)
    # The balloon: a rounded yellow body with a black outline ...
    p.fill(3, 2, 28, 16, YELLOW)
    p.fill(2, 3, 29, 15, YELLOW)
    p.fill(1, 4, 30, 14, YELLOW)
    p.fill(3, 1, 28, 1, BLACK)
    p.fill(3, 17, 28, 17, BLACK)
    p.fill(0, 4, 0, 14, BLACK)
    p.fill(31, 4, 31, 14, BLACK)
    for x, y in ((1, 2), (2, 2), (1, 3), (29, 2), (30, 2), (30, 3),
                 (1, 15), (1, 16), (2, 16), (30, 15), (30, 16), (29, 16)):
        p.set(x, y, BLACK)
    # ... and its tail pointing down at the icon in the taskbar.
    for i, y in enumerate(range(17, 24)):
        p.fill(22, y, 25 - i // 2, y, YELLOW)
        p.set(21, y, BLACK)
        p.set(26 - i // 2, y, BLACK)
    # The mark: a red exclamation point.
    p.fill(15, 4, 16, 11, RED)
    p.fill(15, 13, 16, 14, RED)
    return p


def icon_file(picture, colour_count, planes, bit_count):
    """Icon-file data with one 32x32 4-bpp image; the directory entry's three small fields as given."""
    colour = bytearray()
    mask = bytearray()
    for row in reversed(picture.rows):  # bottom row first
        indexes = [0 if c is CLEAR else c for c in row]
        for x in range(0, SIZE, 2):
            colour.append(indexes[x] << 4 | indexes[x + 1])
        bits = 0
        for x, c in enumerate(row):
            if c is CLEAR:
                bits |= 1 << (SIZE - 1 - x)
        mask += bits.to_bytes(4, "big")
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(colour), 0, 0, 0, 0)
    image = header + palette + bytes(colour) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, colour_count, 0, planes, bit_count, len(image), 6 + 16)
    return directory + entry + image


def tray_icon_data():
    # The entry's colour count holds 4 and planes and bit count 0, as the form has always stored them.
    data = icon_file(tray_picture(), colour_count=4, planes=0, bit_count=0)
    assert len(data) == 766, len(data)
    return data


def main_icon_data():
    return icon_file(main_icon(), colour_count=16, planes=1, bit_count=4)


def write_form_hex(form_path, data, indent):
    """Replaces the hex block of 'Icon.Data = {...}' in the form text."""
    text = form_path.read_text(encoding="utf-8")
    hex_text = data.hex().upper()
    lines = [hex_text[i:i + 64] for i in range(0, len(hex_text), 64)]
    block = "{\n" + "\n".join(indent + line for line in lines) + "}"
    new_text, count = re.subn(r"(Icon\.Data = )\{[0-9A-Fa-f\s]*\}", lambda m: m.group(1) + block, text)
    if count != 1:
        sys.exit(f"{form_path}: expected one 'Icon.Data = {{...}}' block, found {count}")
    form_path.write_text(new_text, encoding="utf-8", newline="\n")


def show(picture):
    symbols = "Kmgonpt=s#lybfaW"  # one letter per palette index
    for row in picture.rows:
        print("".join("." if c is CLEAR else symbols[c] for c in row))


def main():
    if "--show" in sys.argv:
        show(tray_picture())
        print()
        show(main_icon())
        return
    (ROOT / "app" / "MainIcon.ico").write_bytes(main_icon_data())
    write_form_hex(ROOT / "app" / "Unit1.dfm", tray_icon_data(), indent="        ")


if __name__ == "__main__":
    main()
