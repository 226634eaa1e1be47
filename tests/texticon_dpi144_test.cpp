// Tray pictures on a 150% screen: this executable runs in a Wine prefix of its own whose screen is at
// 144 DPI (tests/CMakeLists.txt, cmake/wine-run-dpi.sh.in). The text icon is drawn at 24x24, pixel
// for pixel as a raw wide-API drawing with the font and lengths scaled by 144/96; icons from data
// and bitmaps come at 24x24 too; the shell shows the text icon without stretching it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <zeltatray/shell/Dpi.h>
#include <zeltatray/base/Handles.h>
#include <zeltatray/texticon/TextTrayIcon.h>
#include "support/IconPixels.h"
#include "support/MessageLoop.h"
#include "support/TextReference.h"
#include "support/TrayFixture.h"

using namespace zelta;

namespace {

constexpr int kSide = 24; // the small-icon size at 144 DPI
constexpr TColor kFontColor = RGB(0x20, 0x40, 0xC0);
constexpr COLORREF kInverseFontColor = RGB(0xDF, 0xBF, 0x3F);
constexpr COLORREF kOpaqueFill = RGB(0xF0, 0xE0, 0x10);
constexpr COLORREF kBorderColor = RGB(0x10, 0x90, 0x30);

// The program sees the screen as the launcher set it up, or nothing below means anything.
TEST(Screen, IsAt144DpiWithA24PixelSmallIcon)
{
    // Printed first, so the same executable run in a prefix at another DPI tells its sizes too.
    TTextTrayIcon text(nullptr);
    text.SetText("42");
    const TIconPixels picture = ReadIconPixels(text.Icon()->Handle());
    std::printf("screen at %u DPI: small icon %dx%d, text icon picture %dx%d\n", ScreenDpi(),
                GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), picture.Width, picture.Height);
    EXPECT_EQ(picture.Width, kSide);
    EXPECT_EQ(picture.Height, kSide);
    EXPECT_EQ(ScreenDpi(), 144u);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), kSide);
    EXPECT_EQ(GetSystemMetrics(SM_CYSMICON), kSide);
    EXPECT_EQ(text.TrayIconMetrics(), (TIconMetrics{kSide, kSide, 144}));
}

class TextIconAt144Dpi : public TrayTest { };

TEST_F(TextIconAt144Dpi, DrawsAt24PixelsAsTheWideApiDoesWithEveryLengthScaled)
{
    struct Case {
        const char* name;
        std::string text;
        const char* fontName;
        int fontHeight; // at 96 DPI, as the program gives it
        bool bold;
        int offsetX, offsetY, lineDistance;
        bool border;
        TColor color;
        TTextReference reference; // every length already scaled to 144 DPI by hand
    };
    // -11 is -16.5 at 144 DPI, -17 rounded; 1 is 1.5, so 2; -2 is -3; -5 is -7.5, so -8.
    const Case cases[] = {
        {"the demo's font, two digits, transparent fill",
         "42",
         "MS Sans Serif",
         -11,
         false,
         0,
         0,
         0,
         false,
         clNone,
         {L"MS Sans Serif", -17, false, {L"42"}, 0, 0, 0, 0, kInverseFontColor}},
        {"bold, opaque fill, offsets",
         "7",
         "Tahoma",
         -11,
         true,
         1,
         -2,
         0,
         false,
         static_cast<TColor>(kOpaqueFill),
         {L"Tahoma", -17, true, {L"7"}, 2, -3, 0, 0, kOpaqueFill}},
        {"two lines, line distance, border",
         "AB\rCD",
         "Tahoma",
         -9,
         false,
         0,
         1,
         -5,
         true,
         static_cast<TColor>(kOpaqueFill),
         {L"Tahoma", -14, false, {L"AB", L"CD"}, 0, 2, -8, 2, kOpaqueFill}},
        {"a larger font, odd offset",
         "88",
         "Tahoma",
         -13,
         true,
         -1,
         0,
         0,
         false,
         static_cast<TColor>(kOpaqueFill),
         {L"Tahoma", -20, true, {L"88"}, -2, 0, 0, 0, kOpaqueFill}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTextTrayIcon icon(nullptr);
        icon.Font()->SetName(c.fontName);
        icon.Font()->SetHeight(c.fontHeight);
        icon.Font()->SetStyle(c.bold ? TFontStyles{fsBold} : TFontStyles{0});
        icon.Font()->SetColor(kFontColor);
        icon.Options()->SetOffsetX(c.offsetX);
        icon.Options()->SetOffsetY(c.offsetY);
        icon.Options()->SetLineDistance(c.lineDistance);
        icon.SetBorderColor(static_cast<TColor>(kBorderColor));
        icon.SetBorder(c.border);
        icon.SetColor(c.color);
        icon.SetText(c.text);
        // The program's own font height is left as it was given: only the drawing is scaled.
        EXPECT_EQ(icon.Font()->Height(), c.fontHeight);

        const TIconPixels expected =
            DrawTextReference(kSide, c.reference, static_cast<COLORREF>(kFontColor), kBorderColor);
        const TIconPixels square = ReadBitmapPixels(icon.TextBitmap()->Handle());
        const TIconPixels picture = ReadIconPixels(icon.Icon()->Handle());
        ASSERT_EQ(expected.Width, kSide);
        ASSERT_EQ(square.Width, kSide);
        ASSERT_EQ(square.Height, kSide);
        ASSERT_EQ(picture.Width, kSide);
        ASSERT_EQ(picture.Height, kSide);

        const bool fillTransparent = c.color == clNone;
        int differing = 0;
        int textPixels = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const COLORREF want = expected.ColorAt(x, y);
                const bool wantTransparent = fillTransparent && want == c.reference.Fill;
                textPixels += want != c.reference.Fill;
                const bool same = square.ColorAt(x, y) == want && picture.TransparentAt(x, y) == wantTransparent &&
                    (wantTransparent || picture.ColorAt(x, y) == want);
                if (!same && ++differing <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << square.ColorAt(x, y)
                                  << " in the square, " << picture.ColorAt(x, y) << " in the icon, expected " << want;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(textPixels, 8) << "something was drawn";
    }
}

// The shell draws the 24x24 picture in a slot of its own size: a patch of the screen at the
// taskbar's right end is the picture itself, unstretched.
//
// Wine's shell32 hands the icon's mask to the notification area cut short: it sizes the copy as if
// mask rows were packed without padding ((24 x 24 + 15) / 16 x 2 = 72 bytes), while a 24-pixel row
// of a bitmap takes 4 bytes, so only the top 72 / 4 = 18 rows arrive and the rest of the mask is
// whatever followed in memory. Those 18 rows are compared, exactly; a stretched picture would match
// none of them (the frame alone would be 3 pixels wide at 150% of 24, or 1 at 16).
TEST_F(TextIconAt144Dpi, TheShellShowsThePictureWithoutStretchingIt)
{
    ASSERT_TRUE(TrayShellReady()) << "no notification area in the 144-DPI prefix";
    TTextTrayIcon icon(nullptr);
    icon.Font()->SetName("Tahoma");
    icon.Font()->SetHeight(-11);
    icon.Font()->SetStyle(fsBold);
    icon.Font()->SetColor(kFontColor);
    icon.SetBorderColor(static_cast<TColor>(kBorderColor));
    icon.SetBorder(true);
    icon.SetColor(static_cast<TColor>(kOpaqueFill)); // opaque: every pixel shows as it is
    icon.SetText("42");
    ASSERT_TRUE(icon.AddToTray());
    const TIconPixels picture = ReadIconPixels(icon.Icon()->Handle());
    ASSERT_EQ(picture.Width, kSide);

    // Read from the taskbar's own window, not the screen: the screen is an X window that another
    // Wine desktop on the same display may cover while tests run side by side.
    const HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    ASSERT_NE(taskbar, nullptr);
    RECT bar;
    GetClientRect(taskbar, &bar);
    const int areaWidth = 240, areaHeight = std::min(80, static_cast<int>(bar.bottom));
    const int left = bar.right - areaWidth, top = bar.bottom - areaHeight;
    auto shown = [&] {
        const TWindowDC dc(taskbar);
        const TMemoryDC memory(CreateCompatibleDC(dc.get()));
        const TBitmapHandle copy(CreateCompatibleBitmap(dc.get(), areaWidth, areaHeight));
        {
            const TSelectGuard select(memory.get(), copy.get());
            BitBlt(memory.get(), 0, 0, areaWidth, areaHeight, dc.get(), left, top, SRCCOPY);
        }
        const TIconPixels area = ReadBitmapPixels(copy.get());
        constexpr int rowsCarried = (kSide * kSide + 15) / 16 * 2 / 4;
        for (int y0 = 0; y0 + kSide <= area.Height; ++y0)
            for (int x0 = 0; x0 + kSide <= area.Width; ++x0) {
                bool match = true;
                for (int y = 0; y < rowsCarried && match; ++y)
                    for (int x = 0; x < kSide && match; ++x)
                        match = area.ColorAt(x0 + x, y0 + y) == picture.ColorAt(x, y);
                if (match)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(PumpUntil(shown, 5000)) << "no 24x24 patch of the taskbar shows the picture unstretched";
    icon.RemoveFromTray();
}

// Pictures that do not come from text: the image of icon-file data nearest 24x24, and a bitmap drawn
// for 96 DPI stretched to 24x24 pixel for pixel.
TEST_F(TextIconAt144Dpi, IconsFromDataAndBitmapsComeAtTheSmallIconSize)
{
    auto solid = [](int size, COLORREF color) {
        return TIconDrawing{size, [color](int, int) { return std::optional<COLORREF>(color); }};
    };
    TZeltaTrayIcon tray(nullptr);
    tray.Icon()->LoadFromData(
        MakeIconFile({solid(16, RGB(255, 0, 0)), solid(24, RGB(0, 255, 0)), solid(32, RGB(0, 0, 255))}));
    const TIconPixels fromData = ReadIconPixels(tray.Icon()->Handle());
    ASSERT_EQ(fromData.Width, kSide);
    EXPECT_EQ(fromData.ColorAt(12, 12), RGB(0, 255, 0));

    // A 16x16 bitmap whose top-left pixel is the mask colour and the rest a 2x2 checker of 8x8 cells.
    TBitmap bitmap;
    bitmap.SetSize(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            bitmap.Canvas().SetPixels(x, y, ((x / 8 + y / 8) % 2) ? clRed : clBlue);
    bitmap.Canvas().SetPixels(0, 0, clLime);
    TIcon converted;
    ASSERT_TRUE(tray.IconFromBitmap(bitmap, converted, clLime));
    const TIconPixels stretched = ReadIconPixels(converted.Handle());
    ASSERT_EQ(stretched.Width, kSide);
    ASSERT_EQ(stretched.Height, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // The 8x8 cells become 12x12; the masked corner pixel covers (0, 0) and perhaps its
            // neighbours, depending on where the system samples.
            const int sx = x * 16 / kSide, sy = y * 16 / kSide;
            if (x < 2 && y < 2) {
                if (x == 0 && y == 0) {
                    EXPECT_TRUE(stretched.TransparentAt(x, y));
                }
                continue;
            }
            EXPECT_FALSE(stretched.TransparentAt(x, y)) << x << "," << y;
            EXPECT_EQ(stretched.ColorAt(x, y), ((sx / 8 + sy / 8) % 2) ? RGB(255, 0, 0) : RGB(0, 0, 255))
                << x << "," << y;
        }

    // A 16x16 background drawn for 96 DPI is fitted to the 24x24 square, not refused.
    TTextTrayIcon text(nullptr);
    TIcon background;
    background.LoadFromData(MakeIconFile({solid(16, RGB(255, 0, 0))}));
    text.SetColor(clNone);
    text.SetBackgroundIcon(&background);
    const TIconPixels merged = ReadIconPixels(text.Icon()->Handle());
    ASSERT_EQ(merged.Width, kSide);
    EXPECT_EQ(merged.ColorAt(0, kSide - 1), RGB(255, 0, 0));
    EXPECT_EQ(merged.TransparentCount(), 0);
}

} // namespace
