// Forms follow the screen's DPI: WM_DPICHANGED sent to the program's Form1 as the system sends it
// (the system's answer for the window changed first, through the test kit's seam), there and back;
// forged or impossible DPIs; ScaleBy on a form built in code; form texts laid out at another DPI,
// read with and without Scaled. This executable runs at 96 DPI.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <string>
#include <vector>

#include <zeltatray/forms/FormReader.h>
#include <zeltatray/shell/Dpi.h>
#include "support/Forger.h"
#include "support/ProgramForm.h"
#include "support/WindowProbe.h"

using namespace zelta;

namespace {

RECT WindowRect(HWND Wnd)
{
    RECT r;
    GetWindowRect(Wnd, &r);
    return r;
}

bool SameRect(const RECT& A, const RECT& B)
{
    return EqualRect(&A, &B) != FALSE;
}

std::string Describe(const RECT& R)
{
    return std::to_string(R.left) + "," + std::to_string(R.top) + " " + std::to_string(R.right - R.left) + "x" +
        std::to_string(R.bottom - R.top);
}

// What a user sees of Form1's layout.
struct TLayout {
    RECT Form;
    RECT Client;
    RECT Buttons[2];
    int FontHeights[3]; // the form's font, then each button's
};

class Form1DpiChange : public ProgramForm {
protected:
    TLayout Layout() const
    {
        TLayout layout{};
        const HWND form = Form1->Handle();
        layout.Form = WindowRect(form);
        GetClientRect(form, &layout.Client);
        layout.Buttons[0] = RectInParent(Form1->Button1->Handle());
        layout.Buttons[1] = RectInParent(Form1->Button2->Handle());
        layout.FontHeights[0] = Form1->Font().Height();
        layout.FontHeights[1] = ShownFontHeight(Form1->Button1->Handle());
        layout.FontHeights[2] = ShownFontHeight(Form1->Button2->Handle());
        return layout;
    }

    void ExpectSame(const TLayout& Now, const TLayout& Before) const
    {
        EXPECT_TRUE(SameRect(Now.Form, Before.Form)) << Describe(Now.Form) << " was " << Describe(Before.Form);
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(SameRect(Now.Buttons[i], Before.Buttons[i]))
                << "button " << i << ": " << Describe(Now.Buttons[i]) << " was " << Describe(Before.Buttons[i]);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Now.FontHeights[i], Before.FontHeights[i]) << "font " << i;
    }

    // The message as the system sends it: the system's answer for the window is the new DPI first,
    // then the message comes with that DPI twice in WPARAM and the suggested rectangle in LPARAM.
    void SendDpiChanged(UINT XDpi, UINT YDpi, LPARAM Suggested)
    {
        FeedWindowDpi(Form1->Handle(), YDpi);
        SendMessageW(Form1->Handle(), WM_DPICHANGED, MAKEWPARAM(XDpi, YDpi), Suggested);
    }

    // The message as another program forges it: the system's answer stays what it is.
    static void ForgeDpiChanged(UINT XDpi, UINT YDpi, LPARAM Suggested)
    {
        SendMessageW(Form1->Handle(), WM_DPICHANGED, MAKEWPARAM(XDpi, YDpi), Suggested);
    }
};

TEST_F(Form1DpiChange, To144AndBackTakesTheSuggestedRectanglesAndReturnsExactly)
{
    ASSERT_EQ(ScreenDpi(), 96u) << "this executable runs at 96 DPI";
    const TLayout original = Layout();
    ASSERT_EQ(original.Form.right - original.Form.left, 280);
    ASSERT_EQ(original.FontHeights[1], -11);

    // As the system suggests it: the client area 1.5 times as large, in the frame of 144 DPI.
    const HWND form = Form1->Handle();
    const SIZE frame144 = SystemFrameAt(form, 144);
    RECT suggested{original.Form.left, original.Form.top, 0, 0};
    suggested.right = suggested.left + At(original.Client.right, 144) + frame144.cx;
    suggested.bottom = suggested.top + At(original.Client.bottom, 144) + frame144.cy;
    SendDpiChanged(144, 144, reinterpret_cast<LPARAM>(&suggested));

    const TLayout at144 = Layout();
    EXPECT_TRUE(SameRect(at144.Form, suggested)) << Describe(at144.Form);
    EXPECT_EQ(Form1->PixelsPerInch(), 144);
    const int lefts[] = {64, 152};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at144.Buttons[i].left, At(lefts[i], 144));
        EXPECT_EQ(at144.Buttons[i].top, At(8, 144));
        EXPECT_EQ(at144.Buttons[i].right - at144.Buttons[i].left, At(75, 144));
        EXPECT_EQ(at144.Buttons[i].bottom - at144.Buttons[i].top, At(25, 144));
    }
    for (int height : at144.FontHeights)
        EXPECT_EQ(height, At(-11, 144));

    RECT back = original.Form;
    SendDpiChanged(96, 96, reinterpret_cast<LPARAM>(&back));
    ExpectSame(Layout(), original);
    EXPECT_EQ(Form1->PixelsPerInch(), 96);
}

// Without a rectangle the form works out its own size; the controls and fonts come from the values
// as read at every step, so a long way round still ends exactly where it began.
TEST_F(Form1DpiChange, ARoundThroughSeveralDpisWithoutRectanglesEndsExactlyAsRead)
{
    const TLayout original = Layout();
    for (UINT dpi : {120u, 144u, 192u, 120u, 168u}) {
        SCOPED_TRACE(dpi);
        SendDpiChanged(dpi, dpi, 0);
        const TLayout now = Layout();
        EXPECT_EQ(now.Buttons[1].left, At(152, dpi));
        EXPECT_EQ(now.Buttons[1].right - now.Buttons[1].left, At(75, dpi));
        EXPECT_EQ(now.FontHeights[2], At(-11, dpi));
        EXPECT_NEAR(now.Client.right, original.Client.right * dpi / 96.0, 2.0);
        EXPECT_EQ(now.Form.left, original.Form.left) << "the position stays";
    }
    SendDpiChanged(96, 96, 0);
    const TLayout back = Layout();
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(SameRect(back.Buttons[i], original.Buttons[i])) << Describe(back.Buttons[i]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(back.FontHeights[i], original.FontHeights[i]);
    EXPECT_NEAR(back.Client.right, original.Client.right, 1.0);
    EXPECT_NEAR(back.Client.bottom, original.Client.bottom, 1.0);
}

// Any process can send the message: a DPI no screen has, X and Y that differ, the DPI the form is at
// already, or (with a good DPI) a rectangle that cannot be read or is no window's.
TEST_F(Form1DpiChange, AForgedOrImplausibleDpiChangesNothing)
{
    const TLayout original = Layout();
    RECT absurd{100, 100, 50, 50};
    struct {
        const char* Name;
        UINT X, Y;
    } const ignored[] = {
        {"zero", 0, 0},
        {"below 50%", 47, 47},
        {"above 1000%", 961, 961},
        {"the largest", 0xFFFF, 0xFFFF},
        {"X and Y differ", 144, 96},
        {"the DPI it is at", 96, 96},
    };
    for (const auto& c : ignored) {
        SCOPED_TRACE(c.Name);
        RECT suggested{0, 0, 900, 700};
        ForgeDpiChanged(c.X, c.Y, reinterpret_cast<LPARAM>(&suggested));
        ExpectSame(Layout(), original);
        EXPECT_EQ(Form1->PixelsPerInch(), 96);
    }

    for (LPARAM bad : {LPARAM{0x10}, reinterpret_cast<LPARAM>(&absurd), LPARAM{-8}}) {
        SCOPED_TRACE(bad);
        SendDpiChanged(144, 144, bad);
        const TLayout now = Layout();
        EXPECT_EQ(now.Form.left, original.Form.left);
        EXPECT_EQ(now.Form.top, original.Form.top);
        // Its own size, not the message's: the client area scaled, in the system's frame at 144 DPI
        // (exact; the window's own frame stays at 96 DPI here, where only the system's answer moved).
        const SIZE frame144 = SystemFrameAt(Form1->Handle(), 144);
        EXPECT_EQ(now.Form.right - now.Form.left, At(original.Client.right, 144) + frame144.cx);
        EXPECT_EQ(now.Form.bottom - now.Form.top, At(original.Client.bottom, 144) + frame144.cy);
        EXPECT_EQ(now.Buttons[0].right - now.Buttons[0].left, At(75, 144));
        SendDpiChanged(96, 96, 0);
        EXPECT_EQ(Layout().FontHeights[1], -11);
    }
}

// An address inside the program's own image whose 16 bytes read as a rectangle a window could have
// (each size between 1 and 32767, each corner within 32768 of the origin) that lies off the screen:
// what a forged LPARAM points at to move the form away. 0 when the image has none.
LPARAM OffScreenRectInImage(RECT& Found)
{
    const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
    const auto* headers =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const BYTE* end = base + headers->OptionalHeader.SizeOfImage;
    for (const BYTE* region = base; region < end;) {
        MEMORY_BASIC_INFORMATION info{};
        if (!VirtualQuery(region, &info, sizeof info))
            break;
        const BYTE* regionEnd = static_cast<const BYTE*>(info.BaseAddress) + info.RegionSize;
        const bool readable = info.State == MEM_COMMIT && !(info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) &&
            (info.Protect & (PAGE_READONLY | PAGE_READWRITE | PAGE_EXECUTE_READ | PAGE_WRITECOPY));
        for (const BYTE* at = region; readable && at + sizeof(RECT) <= regionEnd; at += 4) {
            RECT r;
            memcpy(&r, at, sizeof r);
            const LONG width = r.right - r.left;
            const LONG height = r.bottom - r.top;
            if (width > 0 && height > 0 && width < 0x8000 && height < 0x8000 && std::abs(r.left) < 0x8000 &&
                std::abs(r.top) < 0x8000 && (r.top < -1000 || r.left < -1000 || r.left > 5000)) {
                Found = r;
                return reinterpret_cast<LPARAM>(at);
            }
        }
        region = regionEnd;
    }
    return 0;
}

// One notice of a row: the system's answer for the form first (0: it stays as it is, so the notice
// is a forgery), then WM_DPICHANGED with Dpi in both words of WPARAM and LPARAM 0 or pointing into
// the program's image.
struct TNotice {
    UINT SystemDpi;
    UINT Dpi;
    bool IntoImage;
};

struct TNoticeRow {
    const char* Name;
    std::vector<TNotice> Notices;
};

const TNoticeRow noticeRows[] = {
    {"Forged960Then96", {{0, 960, false}, {0, 96, false}}},
    {"Forged48Then96", {{0, 48, false}, {0, 96, false}}},
    {"Forged144IntoTheImage", {{0, 144, true}}},
    {"System960Then96", {{960, 960, false}, {96, 96, false}}},
    {"System48Then96", {{48, 48, false}, {96, 96, false}}},
    {"System144IntoTheImageThen96", {{144, 144, true}, {96, 96, false}}},
    {"SystemAt144ForgedBack96", {{144, 144, false}, {0, 96, false}, {96, 96, false}}},
};

void PrintTo(const TNoticeRow& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

class Form1DpiNotices : public Form1DpiChange, public testing::WithParamInterface<std::tuple<TNoticeRow, TForgery>> {
protected:
    const TNoticeRow& Row() const { return std::get<0>(GetParam()); }
    TForgery From() const { return std::get<1>(GetParam()); }
};

// Any process can send WM_DPICHANGED with any numbers: the form believes only the system's answer,
// and every chain that ends where the system's answer began gives exactly the 96-DPI frame, both
// buttons and the fonts, whoever sent the notices.
TEST_P(Form1DpiNotices, OnlyTheSystemsAnswerCountsAndEveryChainEndsExactlyAtThe96DpiFrame)
{
    ASSERT_EQ(ScreenDpi(), 96u) << "this executable runs at 96 DPI";
    const HWND form = Form1->Handle();
    const TLayout original = Layout();
    RECT inImage{};
    const LPARAM imageAddress = OffScreenRectInImage(inImage);
    ASSERT_NE(imageAddress, 0) << "the program's image holds no rectangle-looking bytes off the screen";

    UINT systemDpi = 96;
    for (const TNotice& notice : Row().Notices) {
        SCOPED_TRACE(std::to_string(notice.SystemDpi) + " then a notice of " + std::to_string(notice.Dpi) +
                     (notice.IntoImage ? " pointing at " + Describe(inImage) : ""));
        if (notice.SystemDpi) {
            systemDpi = notice.SystemDpi;
            FeedWindowDpi(form, systemDpi);
        }
        const LPARAM suggested = notice.IntoImage ? imageAddress : 0;
        ASSERT_TRUE(SendForged(From(), form, {{WM_DPICHANGED, MAKEWPARAM(notice.Dpi, notice.Dpi), suggested}}));
        EXPECT_EQ(Form1->PixelsPerInch(), static_cast<int>(systemDpi)) << "the DPI the system answers, only";
        const TLayout now = Layout();
        EXPECT_EQ(now.Form.left, original.Form.left) << "the position stays: no rectangle of the system's came";
        EXPECT_EQ(now.Form.top, original.Form.top);
        if (systemDpi == 96)
            ExpectSame(now, original);
        else
            EXPECT_EQ(now.Buttons[1].left, At(152, systemDpi));
    }
    const TLayout end = Layout();
    ExpectSame(end, original);
    EXPECT_TRUE(SameRect(end.Client, original.Client)) << Describe(end.Client) << " was " << Describe(original.Client);
    EXPECT_EQ(Form1->PixelsPerInch(), 96);
}

INSTANTIATE_TEST_SUITE_P(Notices, Form1DpiNotices,
                         testing::Combine(testing::ValuesIn(noticeRows),
                                          testing::Values(TForgery::OtherThread, TForgery::OtherProcess)),
                         [](const testing::TestParamInfo<Form1DpiNotices::ParamType>& Info) {
                             return std::string(std::get<0>(Info.param).Name) +
                                 (std::get<1>(Info.param) == TForgery::OtherThread ? "FromAThread" : "FromAProcess");
                         });

// A form built in code scales with ScaleBy, its controls and fonts with it, and comes back exactly.
TEST(ScaleBy, ScalesAFormBuiltInCodeWithItsControlsAndFontsAndComesBack)
{
    TForm form(nullptr);
    form.SetBounds(30, 40, 300, 200);
    auto* button = new TButton(&form); // owned by the form
    button->SetParent(&form);
    button->SetBounds(7, 9, 75, 25);
    const HWND wnd = form.Handle();
    RECT client0;
    GetClientRect(wnd, &client0);

    form.ScaleBy(3, 2);
    EXPECT_TRUE(SameRect(RectInParent(button->Handle()), RECT{11, 14, 11 + 113, 14 + 38}))
        << Describe(RectInParent(button->Handle())); // 10.5, 13.5, 112.5 and 37.5 rounded up
    RECT client;
    GetClientRect(wnd, &client);
    EXPECT_EQ(client.right, At(client0.right, 144));
    EXPECT_EQ(client.bottom, At(client0.bottom, 144));
    EXPECT_EQ(WindowRect(wnd).left, 30);
    EXPECT_EQ(WindowRect(wnd).top, 40);
    EXPECT_EQ(ShownFontHeight(button->Handle()), -17);

    form.ScaleBy(2, 3);
    EXPECT_TRUE(SameRect(RectInParent(button->Handle()), RECT{7, 9, 82, 34}))
        << Describe(RectInParent(button->Handle()));
    EXPECT_EQ(ShownFontHeight(button->Handle()), -11);
    GetClientRect(wnd, &client);
    EXPECT_EQ(client.right, client0.right);
    EXPECT_EQ(client.bottom, client0.bottom);

    // A control alone: the form stays as it is.
    button->ScaleBy(2, 1);
    EXPECT_TRUE(SameRect(RectInParent(button->Handle()), RECT{14, 18, 164, 68}));
    EXPECT_EQ(ShownFontHeight(button->Handle()), -11);

    // Factors that are no scale change nothing.
    const RECT before = RectInParent(button->Handle());
    const RECT formBefore = WindowRect(wnd);
    for (auto [m, d] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-3, 2}, std::pair{3, -2}}) {
        form.ScaleBy(m, d);
        EXPECT_TRUE(SameRect(RectInParent(button->Handle()), before)) << m << "/" << d;
        EXPECT_TRUE(SameRect(WindowRect(wnd), formBefore)) << m << "/" << d;
    }
}

// Factors no layout means, as a program might pass them: what comes out stays within what a window
// can have (32767 pixels and font heights, never a wrapped INT_MIN), and the factor back gives the
// form, its button and its font exactly as they were.
struct TExtremeScale {
    const char* Name;
    int Multiplier;
    int Divider;
};

const TExtremeScale extremeScales[] = {
    {"INT_MAX / 1", INT_MAX, 1},
    {"INT_MAX / 3", INT_MAX, 3},
    {"1 / INT_MAX", 1, INT_MAX},
    {"65536 / 1", 65536, 1},
};

TEST(ScaleBy, ExtremeFactorsStayWithinWhatAWindowCanHaveAndComeBackExactly)
{
    for (const TExtremeScale& c : extremeScales) {
        SCOPED_TRACE(c.Name);
        TForm form(nullptr);
        form.SetBounds(30, 40, 300, 200);
        auto* button = new TButton(&form); // owned by the form
        button->SetParent(&form);
        button->SetBounds(7, 9, 75, 25);
        const HWND wnd = form.Handle();
        const RECT formBefore = WindowRect(wnd);
        RECT clientBefore;
        GetClientRect(wnd, &clientBefore);
        const RECT buttonBefore = RectInParent(button->Handle());

        form.ScaleBy(c.Multiplier, c.Divider);
        const int height = form.Font().Height();
        EXPECT_LE(height, 0) << "a character height stays one";
        EXPECT_GE(height, -kLargestWindowCoordinate);
        EXPECT_GE(ShownFontHeight(button->Handle()), -kLargestWindowCoordinate);
        EXPECT_LE(button->Left(), kLargestWindowCoordinate);
        EXPECT_GE(button->Width(), 0);
        EXPECT_LE(button->Width(), kLargestWindowCoordinate);
        EXPECT_LE(button->Height(), kLargestWindowCoordinate);
        EXPECT_LE(form.Width(), kLargestWindowCoordinate);
        EXPECT_EQ(WindowRect(wnd).left, 30) << "a form's position is not scaled";

        form.ScaleBy(c.Divider, c.Multiplier);
        EXPECT_EQ(form.Font().Height(), -11);
        EXPECT_EQ(ShownFontHeight(button->Handle()), -11);
        EXPECT_TRUE(SameRect(RectInParent(button->Handle()), buttonBefore)) << Describe(RectInParent(button->Handle()));
        EXPECT_TRUE(SameRect(WindowRect(wnd), formBefore)) << Describe(WindowRect(wnd));
        RECT client;
        GetClientRect(wnd, &client);
        EXPECT_TRUE(SameRect(client, clientBefore)) << Describe(client);
    }
}

// A text laid out at 192 DPI, read on this 96-DPI screen: halved when Scaled (the default), as read
// when not; a text laid out at 96 DPI is read exactly as it is.
TEST(FormTextDpi, IsScaledFromItsPixelsPerInchWhenScaled)
{
    struct Case {
        const char* Name;
        int PixelsPerInch;
        const char* ScaledLine;
        RECT Button; // left, top, right, bottom
        SIZE Client;
        int FontHeight;
    } const cases[] = {
        {"laid out at 192 DPI", 192, "", {32, 4, 32 + 38, 4 + 13}, {200, 100}, -6},
        {"laid out at 192 DPI, not scaled", 192, "  Scaled = False\n", {64, 8, 64 + 75, 8 + 25}, {400, 200}, -11},
        {"laid out at 96 DPI", 96, "  Scaled = True\n", {64, 8, 64 + 75, 8 + 25}, {400, 200}, -11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string text = "object Form2: TForm\n  Left = 100\n  Top = 50\n  ClientWidth = 400\n"
                                 "  ClientHeight = 200\n  Font.Height = -11\n  PixelsPerInch = " +
            std::to_string(c.PixelsPerInch) + "\n" + c.ScaledLine +
            "  object Button: TButton\n    Left = 64\n    Top = 8\n    Width = 75\n"
            "    Height = 25\n  end\nend\n";
        TForm form(nullptr);
        ReadComponentText(&form, text);
        ASSERT_EQ(form.ControlCount(), 1);
        const HWND wnd = form.Handle();
        const HWND button = form.Controls(0)->Handle();
        EXPECT_TRUE(SameRect(RectInParent(button), c.Button)) << Describe(RectInParent(button));
        RECT client;
        GetClientRect(wnd, &client);
        EXPECT_EQ(client.right, c.Client.cx);
        EXPECT_EQ(client.bottom, c.Client.cy);
        EXPECT_EQ(ShownFontHeight(button), c.FontHeight);
        EXPECT_EQ(WindowRect(wnd).left, 100);
        EXPECT_EQ(WindowRect(wnd).top, 50);
    }
}

} // namespace
