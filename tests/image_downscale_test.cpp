// Pictures made smaller than they were drawn: a 32x32 image-list picture shown as the 16x16 tray
// picture at 96 DPI is scaled with smoothing (as the shell's own scaling of a 32x32 picture was),
// not pixel by pixel, and its mask stays exact.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <zeltatray/base/Handles.h>
#include <zeltatray/graphics/Graphics.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>
#include "support/IconPixels.h"
#include "support/TrayFixture.h"

using namespace zelta;

namespace {

constexpr int kSource = 32;
constexpr int kShown = 16;
constexpr TColor kMaskColor = clLime;

// The drawing: one-pixel stripes and a one-pixel checker (which nearest pixels turn into a solid
// colour and smoothing into their average), a gradient, a transparent block of 2x2-pixel cells on
// the right, and transparent single pixels that an exact mask must not let through.
COLORREF Drawn(int x, int y)
{
    if (x >= 24)
        return y < 8 ? RGB(200, 30, 30) : static_cast<COLORREF>(ColorToRGB(kMaskColor));
    if (y >= 28 && x % 4 == 1)
        return static_cast<COLORREF>(ColorToRGB(kMaskColor)); // one transparent pixel of each 2x2 cell
    if (y < 8)
        return (x + y) % 2 ? RGB(255, 0, 0) : RGB(0, 0, 255);
    if (y < 16)
        return x % 2 ? RGB(250, 250, 250) : RGB(10, 10, 10);
    return RGB(x * 8, 255 - y * 6, 128);
}

bool TransparentAt(int x, int y)
{
    return Drawn(x, y) == static_cast<COLORREF>(ColorToRGB(kMaskColor));
}

// The reference: the drawing stretched to 16x16 by the system in HALFTONE mode.
TIconPixels SmoothReference(const TBitmap& Drawing)
{
    const TBitmapHandle target = CreateColorBitmap(kShown, kShown);
    {
        const TBitmapDC to(target.get());
        const TBitmapDC from(Drawing.Handle());
        SetStretchBltMode(to.get(), HALFTONE);
        SetBrushOrgEx(to.get(), 0, 0, nullptr);
        StretchBlt(to.get(), 0, 0, kShown, kShown, from.get(), 0, 0, kSource, kSource, SRCCOPY);
    }
    return ReadBitmapPixels(target.get());
}

int Difference(COLORREF A, COLORREF B)
{
    return std::max({std::abs(GetRValue(A) - GetRValue(B)), std::abs(GetGValue(A) - GetGValue(B)),
                     std::abs(GetBValue(A) - GetBValue(B))});
}

class ListImageShownSmaller : public TrayTest {};

TEST_F(ListImageShownSmaller, IsSmoothedWithinFourLevelsOfTheSystemsHalftoneAndItsMaskIsExact)
{
    TBitmap drawing;
    drawing.SetSize(kSource, kSource);
    for (int y = 0; y < kSource; ++y)
        for (int x = 0; x < kSource; ++x)
            drawing.Canvas().SetPixels(x, y, static_cast<TColor>(Drawn(x, y)));
    TImageList list(nullptr, kSource, kSource);
    list.AddMasked(drawing, kMaskColor);

    TZeltaTrayIcon tray(nullptr);
    ASSERT_EQ(tray.TrayIconMetrics().Width, kShown) << "this executable runs at 96 DPI";
    tray.SetIconList(&list);
    const TIconPixels shown = ReadIconPixels(tray.Icon()->Handle());
    ASSERT_EQ(shown.Width, kShown);
    ASSERT_EQ(shown.Height, kShown);
    const TIconPixels reference = SmoothReference(drawing);

    // Tolerance: 4 levels a channel, for rounding. Compared where the 2x2 block a pixel covers and
    // the blocks around it are opaque: there the reference has no transparent colour mixed in.
    constexpr int kTolerance = 4;
    int compared = 0;
    int worst = 0;
    for (int y = 0; y < kShown; ++y)
        for (int x = 0; x < kShown; ++x) {
            bool covered = false;
            bool blockAllTransparent = true;
            bool neighbourhoodOpaque = true;
            for (int sy = 2 * y - 1; sy <= 2 * y + 2; ++sy)
                for (int sx = 2 * x - 1; sx <= 2 * x + 2; ++sx) {
                    if (sx < 0 || sy < 0 || sx >= kSource || sy >= kSource)
                        continue;
                    const bool inBlock = sx >= 2 * x && sx <= 2 * x + 1 && sy >= 2 * y && sy <= 2 * y + 1;
                    if (inBlock)
                        blockAllTransparent = blockAllTransparent && TransparentAt(sx, sy);
                    neighbourhoodOpaque = neighbourhoodOpaque && !TransparentAt(sx, sy);
                    covered = true;
                }
            ASSERT_TRUE(covered);
            // Exact: transparent when every pixel it covers is, so a partly transparent block stays.
            EXPECT_EQ(shown.TransparentAt(x, y), blockAllTransparent) << "mask at " << x << "," << y;
            if (!neighbourhoodOpaque)
                continue;
            ++compared;
            const int difference = Difference(shown.ColorAt(x, y), reference.ColorAt(x, y));
            worst = std::max(worst, difference);
            EXPECT_LE(difference, kTolerance) << "at " << x << "," << y << ": " << std::hex << shown.ColorAt(x, y)
                                              << " against " << reference.ColorAt(x, y);
        }
    EXPECT_GT(compared, 100);
    // The stripes and the checker are where pixel-by-pixel scaling shows: an average, not either colour.
    EXPECT_GT(Difference(shown.ColorAt(3, 1), RGB(255, 0, 0)), 60);
    EXPECT_GT(Difference(shown.ColorAt(3, 1), RGB(0, 0, 255)), 60);
    EXPECT_GT(Difference(shown.ColorAt(3, 5), RGB(250, 250, 250)), 60);
    std::printf("%d pixels compared, the largest difference %d\n", compared, worst);
}

} // namespace
