#pragma once
// Test helpers for pictures: read an icon or a bitmap back as pixels (colour and mask), and build
// icon-file data in memory.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The pixels of an icon or bitmap, row by row from the top.
struct TIconPixels {
    int Width = 0;
    int Height = 0;
    std::vector<COLORREF> Color;   // from the colour bitmap (the XOR half of a monochrome icon)
    std::vector<bool> Transparent; // the mask bit is set (all false for a bitmap)

    COLORREF ColorAt(int x, int y) const { return Color.at(static_cast<size_t>(y * Width + x)); }
    bool TransparentAt(int x, int y) const { return Transparent.at(static_cast<size_t>(y * Width + x)); }
    int TransparentCount() const;
    bool operator==(const TIconPixels&) const = default;
};

// The header of a bottom-up 24-bit DIB section of Width x Height: what the raw drawings that the
// component's pictures are compared with (the tests' references, the benchmarks' raw side) draw into.
BITMAPINFO Rgb24DibInfo(int Width, int Height);

// Reads an icon through GetIconInfo and GetDIBits; an empty result for 0 or an unreadable icon.
TIconPixels ReadIconPixels(HICON icon);
// Reads a bitmap's pixels; every pixel opaque.
TIconPixels ReadBitmapPixels(HBITMAP bitmap);

// One image of an icon file: Size x Size pixels, each a colour or nullopt for transparent.
struct TIconDrawing {
    int Size;
    std::function<std::optional<COLORREF>(int x, int y)> Pixel;
};

// Icon-file data (ICONDIR, entries, images) with one 4-bit image per drawing, in the given order.
// At most 15 distinct colours per image (palette entry 0 is black, under transparent pixels).
std::vector<uint8_t> MakeIconFile(const std::vector<TIconDrawing>& images);
