// Balloons with the program's own picture, without sound, and held back in quiet time: the records
// sent (every send recorded on its way to Wine's real notification area), and the balloon the shell
// then shows, read from the screen.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <zeltatray/graphics/Graphics.h>
#include "support/IconPixels.h"
#include "support/MessageLoop.h"
#include "support/TrayFixture.h"
#include <zeltatray/tray/ZeltaTrayIcon.h>

using namespace zelta;

namespace {

constexpr UINT kWithInfo = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO; // 23
// The balloon flags by number, as the shell defines them.
constexpr DWORD kUser = 0x04;
constexpr DWORD kNoSound = 0x10;
constexpr DWORD kLarge = 0x20;
constexpr DWORD kQuiet = 0x80;

// A colour no standard balloon picture and no balloon background has.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A square picture of one colour, its handle made at its own size.
std::unique_ptr<TIcon> SolidPicture(int Size, COLORREF Color = kMagenta)
{
    auto picture = std::make_unique<TIcon>();
    picture->LoadFromData(MakeIconFile({{Size, [Color](int, int) -> std::optional<COLORREF> { return Color; }}}));
    picture->SetHandleSize(Size, Size);
    return picture;
}

class BalloonOptions : public TrayTest {
protected:
    void SetUp() override
    {
        TrayTest::SetUp();
        ASSERT_TRUE(TrayShellReady()) << "the shell's notification area is needed";
        icon_ = std::make_unique<TZeltaTrayIcon>(nullptr);
        icon_->Icon()->SetHandle(CopyStockIcon(IDI_APPLICATION));
        icon_->SetHint("balloon options test");
        ASSERT_TRUE(icon_->AddToTray());
        ClearSends();
    }
    void TearDown() override
    {
        icon_.reset();
        TrayTest::TearDown();
    }

    std::unique_ptr<TZeltaTrayIcon> icon_;
};

// Each option as the shell gets it: the kind bits, the picture handle, the sound and quiet-time bits,
// in the balloon's send; the removal send before it and the record afterwards name no picture.
TEST_F(BalloonOptions, OptionsAsSent)
{
    const int large = GetSystemMetrics(SM_CXICON);
    ASSERT_EQ(large, GetSystemMetrics(SM_CYICON));
    const auto smallPicture = SolidPicture(16);
    const auto exact = SolidPicture(large);
    const auto bigger = SolidPicture(large + 16);
    const auto oneLess = SolidPicture(large - 1);
    TIcon empty;
    TIcon unreadable;
    unreadable.LoadFromData(std::vector<uint8_t>{0, 0, 1, 0, 9, 9});
    // A program that destroyed the handle behind the TIcon: the number names no icon any more.
    const auto destroyed = SolidPicture(16);
    ASSERT_TRUE(DestroyIcon(destroyed->Handle()));
    struct Row {
        const char* name;
        TBalloonIconKind kind;
        TBalloonOptions options;
        DWORD sentFlags;
        HICON sentPicture;
    } rows[] = {
        {"no options", bikWarning, {}, NIIF_WARNING, nullptr},
        {"own picture, small", bikWarning, {smallPicture.get()}, kUser, smallPicture->Handle()},
        {"own picture, one pixel under large", bikNone, {oneLess.get()}, kUser, oneLess->Handle()},
        {"own picture, the large-icon size", bikInfo, {exact.get()}, kUser | kLarge, exact->Handle()},
        {"own picture, larger", bikError, {bigger.get()}, kUser | kLarge, bigger->Handle()},
        {"no sound", bikWarning, {nullptr, true, false}, NIIF_WARNING | kNoSound, nullptr},
        {"quiet time", bikInfo, {nullptr, false, true}, NIIF_INFO | kQuiet, nullptr},
        {"everything", bikInfo, {exact.get(), true, true}, kUser | kLarge | kNoSound | kQuiet, exact->Handle()},
        {"empty picture: the kind's", bikError, {&empty}, NIIF_ERROR, nullptr},
        {"unreadable picture: the kind's", bikInfo, {&unreadable, true, false}, NIIF_INFO | kNoSound, nullptr},
        {"a picture whose handle is gone: the kind's", bikWarning, {destroyed.get()}, NIIF_WARNING, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearSends();
        EXPECT_TRUE(icon_->ShowBalloon("Title", "Text", row.kind, 7, row.options));
        ASSERT_EQ(Sends().size(), 2u);
        const TShellSend& removal = Sends()[0];
        EXPECT_EQ(removal.Data.hBalloonIcon, nullptr) << "the last balloon's picture is not named again";
        EXPECT_NE(removal.Data.dwInfoFlags & 0x0F, kUser);
        const TShellSend& shown = Sends()[1];
        EXPECT_TRUE(shown.Result) << "the shell took it";
        EXPECT_EQ(shown.Message, static_cast<DWORD>(NIM_MODIFY));
        EXPECT_EQ(shown.Data.uFlags, kWithInfo);
        EXPECT_EQ(shown.Data.dwInfoFlags, row.sentFlags);
        EXPECT_EQ(shown.Data.hBalloonIcon, row.sentPicture);
        EXPECT_EQ(shown.Data.uTimeout, 7000u);
        EXPECT_EQ(FieldText(shown.Data.szInfoTitle), L"Title");
        EXPECT_EQ(FieldText(shown.Data.szInfo), L"Text");
        EXPECT_EQ(icon_->NotifyData().hBalloonIcon, nullptr) << "the picture was only borrowed";
    }
    ClearSends();
    icon_->HideBalloon();
    ASSERT_EQ(Sends().size(), 1u);
    EXPECT_TRUE(Sends()[0].Result);
    EXPECT_EQ(Sends()[0].Data.hBalloonIcon, nullptr);
}

// The balloon's pixels, copied from the screen while it shows.
struct TBalloonShot {
    RECT Where{};
    TIconPixels Pixels;
};

// The shell's balloon: a visible tooltip window with the balloon style; 0 when none shows.
HWND VisibleBalloon()
{
    for (HWND w = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); w;
         w = FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr))
        if (IsWindowVisible(w) && (GetWindowLongW(w, GWL_STYLE) & TTS_BALLOON))
            return w;
    return nullptr;
}

std::wstring BalloonText(HWND Balloon)
{
    wchar_t text[256] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(Balloon, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &length);
    return text;
}

// The balloon's pixels as the screen shows them now.
TBalloonShot CopyFromScreen(HWND Balloon)
{
    TBalloonShot shot;
    GetWindowRect(Balloon, &shot.Where);
    const int width = shot.Where.right - shot.Where.left;
    const int height = shot.Where.bottom - shot.Where.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, shot.Where.left, shot.Where.top, SRCCOPY);
    SelectObject(memory, old);
    shot.Pixels = ReadBitmapPixels(bitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return shot;
}

// How many pixels of the shot Wanted picks.
template <class Pick>
int CountWhere(const TBalloonShot& Shot, Pick&& Wanted)
{
    int count = 0;
    for (int y = 0; y < Shot.Pixels.Height; ++y)
        for (int x = 0; x < Shot.Pixels.Width; ++x)
            count += Wanted(Shot.Pixels.ColorAt(x, y)) ? 1 : 0;
    return count;
}

// Waits for the balloon with Text (the shell shows it about 2 s after the request) to show Drawn:
// a balloon shown is not yet a balloon drawn. Answers the last copy taken; an empty shot when no
// such balloon showed.
template <class Check>
TBalloonShot ShootBalloon(const std::wstring& Text, Check&& Drawn)
{
    TBalloonShot shot;
    PumpUntil(
        [&] {
            HWND balloon = VisibleBalloon();
            if (!balloon || BalloonText(balloon) != Text)
                return false;
            shot = CopyFromScreen(balloon);
            return Drawn(shot);
        },
        10000);
    return shot;
}

// The bounding box of the pixels Wanted picks; empty when there are none.
template <class Pick>
RECT BoxWhere(const TBalloonShot& Shot, Pick&& Wanted)
{
    RECT box{Shot.Pixels.Width, Shot.Pixels.Height, 0, 0};
    for (int y = 0; y < Shot.Pixels.Height; ++y)
        for (int x = 0; x < Shot.Pixels.Width; ++x)
            if (Wanted(Shot.Pixels.ColorAt(x, y))) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

// The warning picture's yellow.
bool Yellowish(COLORREF Color)
{
    return GetRValue(Color) > 180 && GetGValue(Color) > 100 && GetBValue(Color) < 100;
}

bool Magenta(COLORREF Color)
{
    return Color == kMagenta;
}

// The balloon's text.
bool Dark(COLORREF Color)
{
    return GetRValue(Color) < 96 && GetGValue(Color) < 96 && GetBValue(Color) < 96;
}

// Wine's ntdll has this export; Windows' has not.
bool UnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// A balloon with the program's own picture shows no warning sign where the warning kind shows it:
// the send asked for the picture, not for a kind. Each balloon is judged once it shows what it
// must: the warning one its yellow sign, the other its own picture, or under Wine, whose shell
// draws no picture for NIIF_USER, its title in the picture's place.
TEST_F(BalloonOptions, TheBalloonWithTheProgramsPictureShowsNoSignOfTheKind)
{
    const auto picture = SolidPicture(GetSystemMetrics(SM_CXICON));
    const auto signDrawn = [](const TBalloonShot& shot) { return CountWhere(shot, Yellowish) >= 64; };
    ASSERT_TRUE(icon_->ShowBalloon("Warning", "with the warning picture", bikWarning, 10));
    const TBalloonShot warning = ShootBalloon(L"with the warning picture", signDrawn);
    ASSERT_TRUE(signDrawn(warning)) << "the warning balloon showed with its sign";
    icon_->HideBalloon();
    ASSERT_TRUE(PumpUntil([] { return VisibleBalloon() == nullptr; }, 10000)) << "the balloon went";
    // The sign: at the balloon's top left, the size of a small icon at least.
    const RECT sign = BoxWhere(warning, Yellowish);
    ASSERT_GE(sign.right - sign.left, 8);
    ASSERT_GE(sign.bottom - sign.top, 8);
    ASSERT_LT(sign.right, warning.Pixels.Width / 2) << "at the left, where the picture goes";

    // The leftmost text pixel in the sign's rows: under Wine the own balloon's title starts there.
    const auto titleStart = [&sign](const TBalloonShot& shot) {
        for (LONG x = 0; x < shot.Pixels.Width; ++x)
            for (LONG y = sign.top; y < sign.bottom && y < shot.Pixels.Height; ++y)
                if (Dark(shot.Pixels.ColorAt(x, y)))
                    return x;
        return LONG{shot.Pixels.Width};
    };
    const bool drawsUserPictures = !UnderWine();
    const auto ownDrawn = [&](const TBalloonShot& shot) {
        return drawsUserPictures ? CountWhere(shot, Magenta) > 0 : titleStart(shot) < sign.right;
    };
    ASSERT_TRUE(icon_->ShowBalloon("Own", "with the program's picture", bikWarning, 10, {picture.get()}));
    const TBalloonShot own = ShootBalloon(L"with the program's picture", ownDrawn);
    icon_->HideBalloon();
    ASSERT_GT(own.Pixels.Width, 0) << "the balloon with the picture showed";
    if (drawsUserPictures) {
        ASSERT_TRUE(ownDrawn(own)) << "the program's picture is not in the balloon";
        const RECT shown = BoxWhere(own, Magenta);
        EXPECT_LT(shown.left, sign.right) << "the picture where the sign was";
        EXPECT_LT(sign.left, shown.right) << "the picture where the sign was";
    } else {
        ASSERT_TRUE(ownDrawn(own)) << "the title, at " << titleStart(own) << ", is not in the picture's place (left of "
                                   << sign.right << ")";
    }
    EXPECT_EQ(CountWhere(own, Yellowish), 0) << "no warning sign with the program's picture";
}

} // namespace
