#pragma once
// The cases the notification-area tests at 120 and 144 DPI share: pictures whose mask matters in
// every row, shown by Wine's notification area, compared pixel by pixel with what the program drew.
#include <gtest/gtest.h>

#include <vector>

#include <zeltatray/base/Handles.h>
#include <zeltatray/texticon/TextTrayIcon.h>
#include "support/IconPixels.h"
#include "support/MessageLoop.h"
#include "support/TrayFixture.h"
#include "support/TraySlot.h"

// Side: the small-icon size of the screen the executable runs at.
inline void ExpectTextIconShownWhole(int Side)
{
    ASSERT_TRUE(TrayShellReady());
    ASSERT_EQ(GetSystemMetrics(SM_CXSMICON), Side) << "the screen's small-icon size";
    struct Case {
        const char* Name;
        const char* Text;
        bool Border;
    } const cases[] = {
        // A transparent fill: the text alone is opaque, the rows under it (the ones Wine lost) are
        // transparent and must show the taskbar.
        {"text on a transparent fill", "42", false},
        // A border: the bottom rows are opaque at their ends and transparent between.
        {"text and a border on a transparent fill", "7", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TIconPixels before = CaptureTrayCorner();
        zelta::TTextTrayIcon icon(nullptr);
        icon.Font()->SetName("Tahoma");
        icon.Font()->SetStyle(zelta::fsBold);
        icon.Font()->SetColor(static_cast<zelta::TColor>(RGB(0x20, 0x40, 0xC0)));
        icon.SetBorderColor(static_cast<zelta::TColor>(RGB(0xC0, 0x10, 0x30)));
        icon.SetBorder(c.Border);
        icon.SetColor(zelta::clNone);
        icon.SetText(c.Text);
        const TIconPixels picture = ReadIconPixels(icon.Icon()->Handle());
        ASSERT_EQ(picture.Width, Side);
        ASSERT_GT(picture.TransparentCount(), Side) << "the mask matters";
        ASSERT_TRUE(icon.AddToTray());
        std::string why;
        const bool shown =
            PumpUntil([&] { return ShowsPictureExactly(before, CaptureTrayCorner(), picture, &why); }, 5000);
        EXPECT_TRUE(shown) << why;
        icon.RemoveFromTray();
        // The next case's picture of the corner "before" must not hold this icon.
        EXPECT_TRUE(PumpUntil([&] { return CaptureTrayCorner() == before; }, 5000))
            << "the corner is not as before the icon came";
    }
}

// The alpha byte of every pixel of Icon's colour half, row by row from the top; empty when unreadable.
inline std::vector<BYTE> AlphaOf(HICON Icon)
{
    ICONINFO info{};
    if (!GetIconInfo(Icon, &info))
        return {};
    const zelta::TBitmapHandle colour(info.hbmColor);
    const zelta::TBitmapHandle mask(info.hbmMask);
    BITMAP shape{};
    if (!colour || !GetObjectW(colour.get(), sizeof shape, &shape))
        return {};
    BITMAPINFO bits{};
    bits.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bits.bmiHeader.biWidth = shape.bmWidth;
    bits.bmiHeader.biHeight = -shape.bmHeight;
    bits.bmiHeader.biPlanes = 1;
    bits.bmiHeader.biBitCount = 32;
    std::vector<DWORD> pixels(static_cast<size_t>(shape.bmWidth) * static_cast<size_t>(shape.bmHeight));
    const zelta::TWindowDC screen(nullptr);
    if (GetDIBits(screen.get(), colour.get(), 0, static_cast<UINT>(shape.bmHeight), pixels.data(), &bits,
                  DIB_RGB_COLORS) != shape.bmHeight)
        return {};
    std::vector<BYTE> alpha;
    for (DWORD pixel : pixels)
        alpha.push_back(static_cast<BYTE>(pixel >> 24));
    return alpha;
}

// What the shell is handed is the component's picture, pixel for pixel and mask bit for mask bit,
// with alpha that says the same as the mask (what a system that draws through alpha shows).
inline void ExpectTheShellIsHandedThePictureWithMatchingAlpha(const std::vector<TShellSend>& Sends, HICON Picture)
{
    ASSERT_FALSE(Sends.empty());
    const HICON sent = Sends.back().Data.hIcon;
    const TIconPixels original = ReadIconPixels(Picture);
    const TIconPixels handed = ReadIconPixels(sent);
    EXPECT_TRUE(handed == original) << "the same colours and mask";
    const std::vector<BYTE> alpha = AlphaOf(sent);
    ASSERT_EQ(alpha.size(), original.Transparent.size());
    int wrong = 0;
    for (size_t i = 0; i < alpha.size(); ++i)
        wrong += alpha[i] != (original.Transparent[i] ? 0 : 255);
    EXPECT_EQ(wrong, 0) << "pixels whose alpha is not what the mask says";
}
