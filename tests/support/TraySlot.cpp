/*
 * Copies a fixed corner of the screen into pixels and searches such a copy for a picture. A caller
 * captures once before its icon is added and again afterwards, then passes both captures to the
 * search. The two must have the same size and place, because Before is read at coordinates found
 * in After.
 */
#include "support/TraySlot.h"

#include <zeltatray/base/Handles.h>

using namespace zelta;

TIconPixels CaptureTrayCorner()
{
    constexpr int width = 240;
    constexpr int height = 80;
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    const TWindowDC dc(nullptr);
    const TMemoryDC memory(CreateCompatibleDC(dc.get()));
    const TBitmapHandle copy(CreateCompatibleBitmap(dc.get(), width, height));
    {
        // A bitmap can be selected into only one device context at a time, so this scope ends
        // before the bitmap is read.
        const TSelectGuard select(memory.get(), copy.get());
        BitBlt(memory.get(), 0, 0, width, height, dc.get(), screen.right - width, screen.bottom - height, SRCCOPY);
    }
    return ReadBitmapPixels(copy.get());
}

bool ShowsPictureExactly(const TIconPixels& Before, const TIconPixels& After, const TIconPixels& Picture,
                         std::string* Why)
{
    // Below any real count, so the first patch tried becomes the best even with no pixel right.
    // When Picture is larger than After no patch is tried, best stays -1 and the answer is false.
    int best = -1;
    int bestX = 0;
    int bestY = 0;
    int bestWrongRow = -1;
    for (int y0 = 0; y0 + Picture.Height <= After.Height; ++y0)
        for (int x0 = 0; x0 + Picture.Width <= After.Width; ++x0) {
            int same = 0;
            int lastWrongRow = -1;
            for (int y = 0; y < Picture.Height; ++y)
                for (int x = 0; x < Picture.Width; ++x) {
                    const COLORREF want =
                        Picture.TransparentAt(x, y) ? Before.ColorAt(x0 + x, y0 + y) : Picture.ColorAt(x, y);
                    if (After.ColorAt(x0 + x, y0 + y) == want)
                        ++same;
                    else
                        lastWrongRow = y;
                }
            // Strictly more, so the topmost and then leftmost of equal patches is the one
            // reported.
            if (same > best) {
                best = same;
                bestX = x0;
                bestY = y0;
                bestWrongRow = lastWrongRow;
            }
        }
    const int all = Picture.Width * Picture.Height;
    if (Why)
        *Why = "the best patch, at " + std::to_string(bestX) + "," + std::to_string(bestY) + " of the corner, has " +
            std::to_string(best) + " of " + std::to_string(all) + " pixels right; the lowest wrong row is " +
            std::to_string(bestWrongRow);
    return best == all;
}
