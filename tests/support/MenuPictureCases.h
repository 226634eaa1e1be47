#pragma once
// The cases the menu-picture tests at 96 and 144 DPI share: the shown HMENU's item bitmaps (size,
// depth, premultiplied pixels) and the pictures as Wine's menu draws them on screen.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "support/IconPixels.h"

// Icon-file data with one image per side in Sides, each a picture of its own colours: a transparent
// one-pixel frame around a diagonal split, MenuPictureColor(side, 0) above it and (side, 1) below.
std::vector<uint8_t> MenuPictureFile(const std::vector<int>& Sides);
// The colour of one half of the picture of one side.
COLORREF MenuPictureColor(int Side, int Half);
// What the picture of Side is, pixel by pixel: transparent frame, the split inside.
TIconPixels MenuPicturePixels(int Side);

// A bitmap's pixels as 32-bit values (alpha in the top byte) through a top-down DIB, with its size
// and depth; empty for no bitmap.
struct TArgbPixels {
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 0;
    std::vector<uint32_t> Pixels;
};
TArgbPixels ReadArgb(HBITMAP Bitmap);

// The screen's pixels in Rect.
TIconPixels CaptureScreen(const RECT& Rect);

// Side: the small-icon size at the DPI the executable runs at.
void ExpectShownMenuItemBitmapsAt(int Side);
void ExpectMenuPicturesOnScreenAt(int Side);
