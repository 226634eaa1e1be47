// Pictures made smaller than they were drawn: a 32x32 image-list picture shown as the 16x16 tray
// picture at 96 DPI is scaled with smoothing (as the shell's own scaling of a 32x32 picture was),
// not pixel by pixel, and its mask stays exact; and so is a large icon added to a small list.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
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

// The reference: each 16x16 pixel the plain average of the opaque pixels of its 2x2 block of the
// drawing (an area average, what smoothing at 2:1 is; Wine's HALFTONE stretching picks one pixel of
// the block at this ratio, so it is not the reference here). Transparent when the block has none.
struct TReferencePixel {
    bool Transparent;
    COLORREF Color;
};

TReferencePixel AreaAverage(int X, int Y)
{
    int sums[3] = {0, 0, 0};
    int opaque = 0;
    for (int sy = 2 * Y; sy < 2 * Y + 2; ++sy)
        for (int sx = 2 * X; sx < 2 * X + 2; ++sx) {
            if (TransparentAt(sx, sy))
                continue;
            const COLORREF c = Drawn(sx, sy);
            sums[0] += GetRValue(c);
            sums[1] += GetGValue(c);
            sums[2] += GetBValue(c);
            ++opaque;
        }
    if (opaque == 0)
        return {true, 0};
    return {false,
            RGB((sums[0] + opaque / 2) / opaque, (sums[1] + opaque / 2) / opaque, (sums[2] + opaque / 2) / opaque)};
}

int Difference(COLORREF A, COLORREF B)
{
    return std::max({std::abs(GetRValue(A) - GetRValue(B)), std::abs(GetGValue(A) - GetGValue(B)),
                     std::abs(GetBValue(A) - GetBValue(B))});
}

// Every pixel of a 16x16 picture of the drawing against the area average.
void ExpectAreaAverageOfTheDrawing(const TIconPixels& Shown)
{
    ASSERT_EQ(Shown.Width, kShown);
    ASSERT_EQ(Shown.Height, kShown);
    // Tolerance: 1 level a channel, for rounding. The mask exactly: transparent where the whole
    // block is, so a partly transparent block stays, and no transparent colour darkens an edge.
    constexpr int kTolerance = 1;
    int compared = 0;
    for (int y = 0; y < kShown; ++y)
        for (int x = 0; x < kShown; ++x) {
            const TReferencePixel want = AreaAverage(x, y);
            EXPECT_EQ(Shown.TransparentAt(x, y), want.Transparent) << "mask at " << x << "," << y;
            if (want.Transparent)
                continue;
            ++compared;
            EXPECT_LE(Difference(Shown.ColorAt(x, y), want.Color), kTolerance)
                << "at " << x << "," << y << ": " << std::hex << Shown.ColorAt(x, y) << " against " << want.Color;
        }
    EXPECT_GT(compared, 200);
    // The stripes and the checker are where pixel-by-pixel scaling shows: an average, not either colour.
    EXPECT_GT(Difference(Shown.ColorAt(3, 1), RGB(255, 0, 0)), 60);
    EXPECT_GT(Difference(Shown.ColorAt(3, 1), RGB(0, 0, 255)), 60);
    EXPECT_GT(Difference(Shown.ColorAt(3, 5), RGB(250, 250, 250)), 60);
}

class PictureMadeSmaller : public TrayTest {
protected:
    void SetUp() override
    {
        TrayTest::SetUp();
        drawing_.SetSize(kSource, kSource);
        for (int y = 0; y < kSource; ++y)
            for (int x = 0; x < kSource; ++x)
                drawing_.Canvas().SetPixels(x, y, static_cast<TColor>(Drawn(x, y)));
        list_.AddMasked(drawing_, kMaskColor);
    }

    TBitmap drawing_;
    TImageList list_{nullptr, kSource, kSource};
};

TEST_F(PictureMadeSmaller, AListImageShownInTheTrayIsAnAreaAverageWithAnExactMask)
{
    TZeltaTrayIcon tray(nullptr);
    ASSERT_EQ(tray.TrayIconMetrics().Width, kShown) << "this executable runs at 96 DPI";
    tray.SetIconList(&list_);
    ExpectAreaAverageOfTheDrawing(ReadIconPixels(tray.Icon()->Handle()));
}

TEST_F(PictureMadeSmaller, ALargeIconAddedToASmallListIsTheSame)
{
    TIcon large;
    list_.GetIcon(0, large);
    ASSERT_EQ(large.Width(), kSource);
    TImageList smallList(nullptr, kShown, kShown);
    smallList.AddIcon(large);
    TIcon shown;
    smallList.GetIcon(0, shown);
    ExpectAreaAverageOfTheDrawing(ReadIconPixels(shown.Handle()));
}

} // namespace
