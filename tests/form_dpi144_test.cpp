// The program's Form1 on a 150% screen: this executable runs in a Wine prefix of its own whose screen
// is at 144 DPI (tests/CMakeLists.txt, cmake/wine-run-dpi.sh.in). Its text was laid out at 96 DPI
// (PixelsPerInch = 96), so reading it scales the client area, the buttons and the fonts by 144/96
// and leaves the position as read. The checks are written against the screen's DPI, so this
// executable run in a prefix at 120 or 192 DPI checks, and prints, the sizes there too.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include <zeltatray/base/Handles.h>
#include "support/ProgramForm.h"
#include "support/WindowProbe.h"

using namespace zelta;

namespace {

UINT ScreenPixelsPerInch()
{
    const TWindowDC screen(nullptr);
    return static_cast<UINT>(GetDeviceCaps(screen.get(), LOGPIXELSY));
}

TEST(Screen, IsAt144Dpi)
{
    EXPECT_EQ(ScreenPixelsPerInch(), 144u);
}

class Form1AtScreenDpi : public ProgramForm { };

TEST_F(Form1AtScreenDpi, ClientAreaButtonsAndFontsAreScaledFromTheDpiOfItsText)
{
    const UINT dpi = ScreenPixelsPerInch();
    const HWND form = Form1->Handle();
    RECT outer;
    RECT client;
    GetWindowRect(form, &outer);
    GetClientRect(form, &client);
    // The text's 280x135 is the outer size at 96 DPI: its client area is that less the 96-DPI frame.
    const SIZE frame96 = SystemFrameAt(form, 96);
    const int designWidth = 280 - frame96.cx;
    const int designHeight = 135 - frame96.cy;
    std::printf("at %u DPI: window %ldx%ld, client %ldx%ld (%dx%d at 96 DPI), font height %d\n", dpi,
                outer.right - outer.left, outer.bottom - outer.top, client.right, client.bottom, designWidth,
                designHeight, ShownFontHeight(Form1->Button1->Handle()));

    EXPECT_EQ(Form1->PixelsPerInch(), static_cast<int>(dpi)) << "the DPI the form is laid out for now";
    EXPECT_EQ(outer.left, 192);
    EXPECT_EQ(outer.top, 118);
    EXPECT_NEAR(client.right, designWidth * dpi / 96.0, 1.0);
    EXPECT_NEAR(client.bottom, designHeight * dpi / 96.0, 1.0);
    EXPECT_EQ(Form1->Font().Height(), At(-11, dpi));

    struct {
        TButton* Button;
        int Left;
    } const buttons[] = {{Form1->Button1, 64}, {Form1->Button2, 152}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.Button->Name());
        EXPECT_EQ(BoundsInParent(b.Button->Handle()), (TBounds{At(b.Left, dpi), At(8, dpi), At(75, dpi), At(25, dpi)}));
        EXPECT_EQ(ShownFontHeight(b.Button->Handle()), At(-11, dpi)) << "the buttons show the form's font";
    }
}

} // namespace
