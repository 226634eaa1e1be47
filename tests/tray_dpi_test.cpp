// A change of DPI while the program runs, delivered to the shared tray window as the system sends it
// (the system's answer for the taskbar changed first, through the test kit's seam): every live icon
// makes its picture again at the new size and updates the shell once; messages that change nothing,
// or carry an impossible DPI, update nothing.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <zeltatray/shell/Dpi.h>
#include <zeltatray/texticon/TextTrayIcon.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>
#include "support/Forger.h"
#include "support/IconPixels.h"
#include "support/TrayFixture.h"

using namespace zelta;

namespace {

TIconDrawing Solid(int Size, COLORREF Color)
{
    return {Size, [Color](int, int) { return std::optional<COLORREF>(Color); }};
}

class TrayDpiChange : public TrayTest {
protected:
    void TearDown() override
    {
        // The rest of the run is at the screen's own DPI, whatever a failed test left (the shared
        // window goes with the last icon, and a new one starts at the screen's DPI).
        if (TrayHandler)
            SystemDpiChange(ScreenDpi());
        TrayTest::TearDown();
    }

    // As the system does it: its answer for the taskbar's monitor is Dpi first (0: it stays), then
    // the notice comes with WParam.
    void SystemDpiChange(UINT Dpi, UINT Message, WPARAM WParam)
    {
        if (Dpi)
            FeedWindowDpi(FindWindowW(L"Shell_TrayWnd", nullptr), Dpi);
        SendMessageW(TrayHandler->Window(), Message, WParam, 0);
    }
    void SystemDpiChange(UINT Dpi) { SystemDpiChange(Dpi, WM_DPICHANGED, MAKEWPARAM(Dpi, Dpi)); }

    // The updates sent since the last ClearSends, by icon.
    std::map<UINT, std::vector<TNotifyIconData>> UpdatesByIcon() const
    {
        std::map<UINT, std::vector<TNotifyIconData>> updates;
        for (const TShellSend& send : Sends()) {
            EXPECT_EQ(send.Message, static_cast<DWORD>(NIM_MODIFY)) << "only updates";
            updates[send.Data.uID].push_back(send.Data);
        }
        return updates;
    }
};

TEST_F(TrayDpiChange, EveryLiveIconIsMadeAgainAtTheNewSizeAndSentOnce)
{
    ASSERT_EQ(ScreenDpi(), 96u) << "this executable runs at 96 DPI";
    const UINT dpi144 = 144;
    const int side144 = SmallIconMetrics(dpi144).Width;
    ASSERT_EQ(side144, 24) << "the system's small-icon size at 144 DPI";

    // A picture from icon-file data with an image for each size.
    TZeltaTrayIcon fromData(nullptr);
    fromData.Icon()->LoadFromData(
        MakeIconFile({Solid(16, RGB(255, 0, 0)), Solid(24, RGB(0, 255, 0)), Solid(32, RGB(0, 0, 255))}));
    fromData.SetIconVisible(true);
    // A picture from an image list of 16x16 images, cycling.
    TImageList list(nullptr, 16, 16);
    TIcon image;
    image.LoadFromData(MakeIconFile({Solid(16, RGB(200, 100, 0))}));
    list.AddIcon(image);
    list.AddIcon(image);
    TZeltaTrayIcon cycling(nullptr);
    cycling.SetIconList(&list);
    cycling.SetIconIndex(1);
    cycling.SetIconVisible(true);
    // A text icon, shown, and another one that is not shown: live all the same.
    TTextTrayIcon text(nullptr);
    text.Font()->SetName("Tahoma");
    text.SetColor(clYellow);
    text.SetBorder(true);
    text.SetText("42");
    text.SetIconVisible(true);
    TTextTrayIcon hidden(nullptr);
    hidden.SetText("7");
    const TIconPixels text96 = ReadIconPixels(text.Icon()->Handle());
    ASSERT_EQ(text96.Width, 16);
    ASSERT_EQ(ReadIconPixels(fromData.Icon()->Handle()).ColorAt(8, 8), RGB(255, 0, 0)) << "the 16x16 image";

    struct Step {
        const char* name;
        UINT systemDpi; // the system's answer for the taskbar's monitor before the message; 0: it stays
        UINT message;
        WPARAM wParam;
        int updatesPerIcon;
        int side;
    };
    const Step steps[] = {
        {"to 144 DPI", dpi144, WM_DPICHANGED, MAKEWPARAM(dpi144, dpi144), 1, 24},
        {"a settings change at the same size", 0, WM_SETTINGCHANGE, 0, 0, 24},
        {"a display change at the same size", 0, WM_DISPLAYCHANGE, 24, 0, 24},
        {"the same DPI again", dpi144, WM_DPICHANGED, MAKEWPARAM(dpi144, dpi144), 0, 24},
        {"no DPI at all", 0, WM_DPICHANGED, 0, 0, 24},
        {"an impossible DPI", 0, WM_DPICHANGED, MAKEWPARAM(60000, 60000), 0, 24},
        {"back to 96 DPI", 96, WM_DPICHANGED, MAKEWPARAM(96, 96), 1, 16},
    };
    const UINT shown[] = {fromData.TrayId(), cycling.TrayId(), text.TrayId()};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ClearSends();
        SystemDpiChange(step.systemDpi, step.message, step.wParam);
        const auto updates = UpdatesByIcon();
        // The hidden icon's picture is made again too, but not sent: the shell does not hold it.
        EXPECT_EQ(Sends().size(), static_cast<size_t>(step.updatesPerIcon) * std::size(shown));
        EXPECT_EQ(ReadIconPixels(hidden.Icon()->Handle()).Width, step.side);
        for (UINT id : shown) {
            const auto found = updates.find(id);
            const size_t count = found == updates.end() ? 0 : found->second.size();
            EXPECT_EQ(count, static_cast<size_t>(step.updatesPerIcon)) << "icon " << id;
            if (count == 0)
                continue;
            // The shell gets the picture at the new size.
            const TIconPixels sent = ReadIconPixels(found->second.back().hIcon);
            EXPECT_EQ(sent.Width, step.side) << "icon " << id;
            EXPECT_EQ(sent.Height, step.side) << "icon " << id;
        }
        EXPECT_EQ(text.TrayIconMetrics().Width, step.side);
        EXPECT_EQ(text.TextBitmap()->Width(), step.side);
    }

    // Each picture came back as it was at 96 DPI: from data the 16x16 image again, and the text
    // pixel for pixel.
    EXPECT_EQ(ReadIconPixels(fromData.Icon()->Handle()).ColorAt(8, 8), RGB(255, 0, 0));
    const TIconPixels textAgain = ReadIconPixels(text.Icon()->Handle());
    EXPECT_EQ(textAgain.Color, text96.Color);
    EXPECT_EQ(textAgain.Transparent, text96.Transparent);
}

TEST_F(TrayDpiChange, AtTheNewSizeDataPicksItsNearestImageAndTheListIsStretched)
{
    TZeltaTrayIcon fromData(nullptr);
    fromData.Icon()->LoadFromData(
        MakeIconFile({Solid(16, RGB(255, 0, 0)), Solid(24, RGB(0, 255, 0)), Solid(32, RGB(0, 0, 255))}));
    TImageList list(nullptr, 16, 16);
    TIcon image;
    image.LoadFromData(MakeIconFile({Solid(16, RGB(200, 100, 0))}));
    list.AddIcon(image);
    TZeltaTrayIcon cycling(nullptr);
    cycling.SetIconList(&list);

    SystemDpiChange(192);
    const TIconPixels data192 = ReadIconPixels(fromData.Icon()->Handle());
    EXPECT_EQ(data192.Width, 32);
    EXPECT_EQ(data192.ColorAt(16, 16), RGB(0, 0, 255)) << "the 32x32 image";
    const TIconPixels list192 = ReadIconPixels(cycling.Icon()->Handle());
    EXPECT_EQ(list192.Width, 32);
    EXPECT_EQ(list192.ColorAt(31, 31), RGB(200, 100, 0));

    // An icon made while the tray is at 192 DPI starts at that size.
    TTextTrayIcon text(nullptr);
    text.SetText("5");
    EXPECT_EQ(ReadIconPixels(text.Icon()->Handle()).Width, 32);
}

// Any process can send WM_DPICHANGED with any DPI in its low word: the tray believes only the
// system's answer for the taskbar's monitor, so forged notices from another thread or process leave
// every picture at the taskbar's DPI and send nothing, and a later settings change stays there too.
TEST_F(TrayDpiChange, ForgedDpiNoticesChangeNothing)
{
    ASSERT_EQ(ScreenDpi(), 96u) << "this executable runs at 96 DPI";
    TZeltaTrayIcon shown(nullptr);
    shown.Icon()->LoadFromData(MakeIconFile({Solid(16, RGB(255, 0, 0)), Solid(24, RGB(0, 255, 0))}));
    shown.SetIconVisible(true);
    TTextTrayIcon text(nullptr);
    text.SetText("42");
    text.SetIconVisible(true);
    struct Row {
        const char* name;
        WPARAM wParam;
    } const rows[] = {
        {"144 by 96", MAKEWPARAM(144, 96)},
        {"192", MAKEWPARAM(192, 192)},
        {"960", MAKEWPARAM(960, 960)},
        {"144", MAKEWPARAM(144, 144)},
    };
    for (TForgery from : {TForgery::OtherThread, TForgery::OtherProcess}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " from " + ForgeryName(from));
            ClearSends();
            ASSERT_TRUE(
                SendForged(from, TrayHandler->Window(),
                           {{WM_DPICHANGED, row.wParam, 0}, {WM_SETTINGCHANGE, 0, 0}, {WM_DISPLAYCHANGE, 24, 0}}));
            EXPECT_TRUE(Sends().empty()) << "no update for a DPI the system does not answer";
            EXPECT_EQ(shown.TrayIconMetrics(), SmallIconMetrics(96));
            EXPECT_EQ(ReadIconPixels(shown.Icon()->Handle()).Width, 16);
            EXPECT_EQ(ReadIconPixels(text.Icon()->Handle()).Width, 16);
        }
    }
}

} // namespace
