// The program's form in-process: the real form text read from the executable's resource TFORM1, the
// start-up conversation with the shell, the tray picture, and the two buttons' balloon requests.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include <zeltatray/controls/Forms.h>
#include <zeltatray/shell/Shell.h>
#include "support/IconPixels.h"
#include "support/StoredPicture.h"
#include "support/TrayFixture.h"
#include <zeltatray/timer/SimpleTimer.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>
#include <zeltatray/timer/internal/TimerHandler.h>
#include "support/WindowProbe.h"

using namespace zelta;

namespace {

// The program's texts as the shell must get them: the letters its code page 1251 bytes stand for,
// converted here from UTF-8, independently of the escapes in the program's source and of the
// library's conversion.
std::wstring Letters(const char8_t* Utf8)
{
    wchar_t wide[512];
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(Utf8), -1, wide, 512);
    return n > 0 ? std::wstring(wide) : std::wstring();
}

const std::wstring kTitle = Letters(u8"Это сообщение в трее!");
const std::wstring kFirstLine = Letters(u8"Хотите больше видеоуроков по Kormax?");
const std::wstring kSecondLine = Letters(u8"В конце урока я расскажу Вам как получить 106 видеоуроков по Kormax!");

// Whether a record's uFlags ask for a balloon.
bool AsksForBalloon(const TNotifyIconData& Data)
{
    return (Data.uFlags & NIF_INFO) != 0;
}

uint16_t Word(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

uint32_t Dword(const std::vector<uint8_t>& b, size_t at)
{
    return Word(b, at) | static_cast<uint32_t>(Word(b, at + 2)) << 16;
}

// Runs the program's start-up around each test as the entry routine does (the application object
// itself lives for the whole run, from the tray fixture), recording every send with whether the
// form was still being read.
class AppForm : public TrayTest {
protected:
    void SetUp() override
    {
        TrayTest::SetUp();
        ASSERT_TRUE(TrayShellReady());
        const auto recordAndForward = Shell().NotifyIcon;
        Shell().NotifyIcon = [this, recordAndForward](DWORD Message, const TNotifyIconData& Data) {
            whileReading_.push_back(Form1 && Form1->IsLoading());
            return recordAndForward(Message, Data);
        };
        SetProgramCodePage(1251);
        ZeltaTrayIconStartup();
        Application->Initialize();
        Application->CreateForm(Form1);
        ASSERT_NE(Form1, nullptr);
    }

    void TearDown() override
    {
        ShutDown();
        Form1 = nullptr;
        SetProgramCodePage(0);
        TrayTest::TearDown();
    }

    // The entry routine's end: the platform's exit step, then the modules' shut-down in reverse.
    void ShutDown()
    {
        DestroyApplicationComponents();
        ZeltaTrayIconShutdown();
        SimpleTimerShutdown();
    }

    void Press(TButton* Button) { SendMessageW(Button->Handle(), BM_CLICK, 0, 0); }

    int CountSends(DWORD Message, UINT Id) const
    {
        int n = 0;
        for (const TShellSend& send : Sends())
            n += send.Message == Message && send.Data.uID == Id;
        return n;
    }

    std::vector<bool> whileReading_; // parallel to Sends()
};

TEST_F(AppForm, TheFormTextGivesTheWindowAndItsButtons)
{
    EXPECT_EQ(Application->MainForm(), Form1);
    HWND form = Form1->Handle();
    EXPECT_EQ(ScreenBounds(form), (TBounds{192, 118, 280, 135}));
    EXPECT_EQ(WindowText(form), L"Form1");
    EXPECT_EQ(Form1->Color(), clBtnFace);
    EXPECT_EQ(Form1->Font().Name(), "MS Sans Serif");
    EXPECT_EQ(Form1->Font().Height(), -11);
    EXPECT_EQ(Form1->Font().Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(Form1->Font().Color(), clWindowText);
    EXPECT_EQ(Form1->Font().Style(), 0u);
    EXPECT_EQ(Form1->PixelsPerInch(), 96);
    EXPECT_EQ(Form1->TextHeight(), 13);
    EXPECT_FALSE(Form1->OldCreateOrder());

    struct {
        TButton* Button;
        const wchar_t* Caption;
        TBounds Bounds;
    } const buttons[] = {
        {Form1->Button1, L"Показать", {64, 8, 75, 25}},
        {Form1->Button2, L"Скрыть", {152, 8, 75, 25}},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(testing::Message() << "button " << b.Button->Name());
        ASSERT_NE(b.Button, nullptr);
        HWND wnd = b.Button->Handle();
        EXPECT_EQ(GetParent(wnd), form);
        EXPECT_EQ(WindowText(wnd), b.Caption);
        EXPECT_EQ(BoundsInParent(wnd), b.Bounds);
    }
    // The z-order of the children is the keyboard's tab order: "Показать" first.
    EXPECT_EQ(GetWindow(form, GW_CHILD), Form1->Button1->Handle());
    EXPECT_EQ(GetWindow(Form1->Button1->Handle(), GW_HWNDNEXT), Form1->Button2->Handle());
    EXPECT_EQ(GetNextDlgTabItem(form, Form1->Button1->Handle(), FALSE), Form1->Button2->Handle());

    // The components in the order the text creates them, each in its published field.
    ASSERT_EQ(Form1->ComponentCount(), 4);
    EXPECT_EQ(Form1->Components(0), Form1->Button1);
    EXPECT_EQ(Form1->Components(1), Form1->Button2);
    EXPECT_EQ(Form1->Components(2), Form1->ZeltaTrayIcon1);
    EXPECT_EQ(Form1->Components(3), Form1->TextTrayIcon1);
    EXPECT_EQ(Form1->TextTrayIcon1->Name(), "TextTrayIcon1");
}

TEST_F(AppForm, TrayComponentsHaveTheirStoredValuesAndOtherwiseDefaults)
{
    TZeltaTrayIcon& tray = *Form1->ZeltaTrayIcon1;
    EXPECT_EQ(tray.CycleInterval(), 0u);
    EXPECT_EQ(tray.IconIndex(), 0);
    EXPECT_EQ(tray.Icon()->Width(), 32);
    EXPECT_EQ(tray.Hint(), "");
    EXPECT_TRUE(tray.ShowHint());
    EXPECT_TRUE(tray.Enabled());
    EXPECT_FALSE(tray.CycleIcons());
    EXPECT_FALSE(tray.LeftPopup());
    EXPECT_FALSE(tray.WantEnterExitEvents());
    EXPECT_EQ(tray.PopupMenu(), nullptr);
    EXPECT_EQ(tray.IconList(), nullptr);
    EXPECT_FALSE(tray.OnClick || tray.OnDblClick || tray.OnMouseDown || tray.OnMouseUp || tray.OnMouseMove ||
                 tray.OnMouseEnter || tray.OnMouseExit || tray.OnCycle || tray.OnBalloonHintShow ||
                 tray.OnBalloonHintHide || tray.OnBalloonHintTimeout || tray.OnBalloonHintClick ||
                 tray.OnMinimizeToTray || tray.OnStartup);
    // FormCreate's writes.
    EXPECT_TRUE(tray.IconVisible());
    EXPECT_TRUE(tray.MinimizeToTray());
    EXPECT_EQ(tray.NotifyData().szTip[0], L'\0');

    TTextTrayIcon& text = *Form1->TextTrayIcon1;
    EXPECT_FALSE(text.IconVisible());
    EXPECT_FALSE(text.MinimizeToTray());
    EXPECT_EQ(text.Text(), "");
    EXPECT_EQ(text.Color(), clBtnFace);
    EXPECT_FALSE(text.Border());
    EXPECT_EQ(text.BorderColor(), clBlack);
    EXPECT_EQ(text.Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(text.Font()->Height(), -11);
    EXPECT_EQ(text.Font()->Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(text.Font()->Color(), clWindowText);
    EXPECT_EQ(text.Options()->OffsetX(), 0);
    EXPECT_EQ(text.Options()->OffsetY(), 0);
    EXPECT_EQ(text.Options()->LineDistance(), 0);
    EXPECT_TRUE(text.BackgroundIcon() == nullptr || text.BackgroundIcon()->Empty());
    EXPECT_FALSE(text.OnClick || text.OnBalloonHintShow || text.OnMinimizeToTray || text.OnStartup);

    // FormCreate's last step found the application window hidden and left it so.
    EXPECT_FALSE(IsWindowVisible(Application->Handle()));
}

TEST_F(AppForm, StartUpAddsTheIconOnceAtFormCreateAndNeverWhileReading)
{
    const UINT tray = Form1->ZeltaTrayIcon1->TrayId();
    const UINT text = Form1->TextTrayIcon1->TrayId();
    ASSERT_EQ(whileReading_.size(), Sends().size());

    // While the resource is read and Loaded runs, every send is for an icon the shell does not
    // have: each is refused, none adds one, and no modify is made (the shell would refuse it).
    size_t firstAfterReading = 0;
    while (firstAfterReading < Sends().size() && whileReading_[firstAfterReading])
        ++firstAfterReading;
    ASSERT_GT(firstAfterReading, 0u);
    for (size_t i = 0; i < firstAfterReading; ++i) {
        const TShellSend& send = Sends()[i];
        SCOPED_TRACE(testing::Message() << "send " << i << " message " << send.Message << " uID " << send.Data.uID);
        EXPECT_NE(send.Message, static_cast<DWORD>(NIM_ADD));
        EXPECT_NE(send.Message, static_cast<DWORD>(NIM_MODIFY));
        EXPECT_FALSE(send.Result);
        EXPECT_TRUE(send.Data.uID == tray || send.Data.uID == text);
    }

    // FormCreate: ShowHint's update is not sent (the icon is not there yet); the one accepted add.
    ASSERT_EQ(Sends().size() - firstAfterReading, 1u);
    const TShellSend& add = Sends()[firstAfterReading];
    EXPECT_EQ(add.Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(add.Data.uID, tray);
    EXPECT_TRUE(add.Result);
    EXPECT_EQ(add.Data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(add.Data.hIcon, Form1->ZeltaTrayIcon1->Icon()->Handle());
    EXPECT_EQ(add.Data.szTip[0], L'\0');
    EXPECT_EQ(CountSends(NIM_ADD, tray) + CountSends(NIM_ADD, text), 1);
}

TEST_F(AppForm, TheTrayPictureIsTheStoredSmallWindow)
{
    const std::vector<uint8_t> b = StoredTrayPicture();
    ASSERT_EQ(b.size(), 766u);
    // Directory: reserved 0, type 1, one image; its entry as the form has always stored it.
    EXPECT_EQ(Word(b, 0), 0);
    EXPECT_EQ(Word(b, 2), 1);
    EXPECT_EQ(Word(b, 4), 1);
    EXPECT_EQ(b[6], 32);
    EXPECT_EQ(b[7], 32);
    EXPECT_EQ(b[8], 4);
    EXPECT_EQ(b[9], 0);
    EXPECT_EQ(Word(b, 10), 0);
    EXPECT_EQ(Word(b, 12), 0);
    EXPECT_EQ(Dword(b, 14), 744u);
    EXPECT_EQ(Dword(b, 18), 22u);
    // BITMAPINFOHEADER: 32 x 64 (colour and mask), one plane, 4 bits, uncompressed, 512 bytes.
    const uint32_t header[] = {40, 32, 64};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Dword(b, 22 + 4 * i), header[i]);
    EXPECT_EQ(Word(b, 34), 1);
    EXPECT_EQ(Word(b, 36), 4);
    EXPECT_EQ(Dword(b, 38), 0u);
    EXPECT_EQ(Dword(b, 42), 512u);
    for (size_t at = 46; at < 62; at += 4)
        EXPECT_EQ(Dword(b, at), 0u);
    // The standard 16-colour palette, stored blue, green, red, 0.
    const COLORREF palette[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                  RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
                                  RGB(192, 192, 192), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                                  RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
    for (size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(testing::Message() << "palette entry " << i);
        EXPECT_EQ(RGB(b[62 + 4 * i + 2], b[62 + 4 * i + 1], b[62 + 4 * i]), palette[i]);
        EXPECT_EQ(b[62 + 4 * i + 3], 0);
    }
    // The mask (bottom row first): rows 0-2 and 30-31 from the top are transparent, the rest opaque;
    // transparent pixels have colour 0.
    for (int top = 0; top < 32; ++top) {
        SCOPED_TRACE(testing::Message() << "row " << top);
        const size_t row = static_cast<size_t>(31 - top);
        const bool clear = top <= 2 || top >= 30;
        EXPECT_EQ(Dword(b, 638 + 4 * row), clear ? 0xFFFFFFFFu : 0u);
        for (size_t i = 0; clear && i < 16; ++i)
            EXPECT_EQ(b[126 + 16 * row + i], 0);
    }

    // The component shows that picture: grey frame from row 3, black edge at the right and bottom.
    TIconPixels pixels = ReadIconPixels(Form1->ZeltaTrayIcon1->Icon()->Handle());
    ASSERT_EQ(pixels.Width, 32);
    ASSERT_EQ(pixels.Height, 32);
    EXPECT_EQ(pixels.TransparentCount(), 5 * 32);
    EXPECT_TRUE(pixels.TransparentAt(0, 2));
    EXPECT_FALSE(pixels.TransparentAt(0, 3));
    EXPECT_EQ(pixels.ColorAt(0, 3), RGB(128, 128, 128));
    EXPECT_EQ(pixels.ColorAt(29, 27), RGB(128, 128, 128));
    EXPECT_EQ(pixels.ColorAt(31, 5), RGB(0, 0, 0));
    EXPECT_EQ(pixels.ColorAt(5, 29), RGB(0, 0, 0));
    EXPECT_FALSE(pixels.TransparentAt(31, 29));
    EXPECT_TRUE(pixels.TransparentAt(31, 30));
}

TEST_F(AppForm, ShowButtonAsksForTheWarningBalloonWithTheTwoLineText)
{
    ClearSends();
    Press(Form1->Button1);
    ASSERT_EQ(Sends().size(), 2u);
    // ShowBalloon first takes a shown balloon away, then asks for the new one.
    const TShellSend& hide = Sends()[0];
    EXPECT_EQ(hide.Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_TRUE(AsksForBalloon(hide.Data));
    EXPECT_EQ(hide.Data.szInfo[0], L'\0');

    const TShellSend& show = Sends()[1];
    EXPECT_EQ(show.Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(show.Data.uID, Form1->ZeltaTrayIcon1->TrayId());
    EXPECT_TRUE(show.Result);
    EXPECT_TRUE(AsksForBalloon(show.Data));
    EXPECT_EQ(show.Data.dwInfoFlags, static_cast<DWORD>(NIIF_WARNING));
    EXPECT_EQ(show.Data.uTimeout, 10000u);

    const std::wstring title = FieldText(show.Data.szInfoTitle);
    const std::wstring text = FieldText(show.Data.szInfo);
    ASSERT_EQ(kTitle.size(), 21u);
    ASSERT_EQ(kFirstLine.size() + kSecondLine.size(), 104u);
    EXPECT_EQ(title, kTitle);
    EXPECT_EQ(text.size(), 105u);
    EXPECT_EQ(text, kFirstLine + L'\r' + kSecondLine);
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\r'), 1);
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 0);
    // The record kept by the component is back to its standing flags.
    EXPECT_FALSE(AsksForBalloon(Form1->ZeltaTrayIcon1->NotifyData()));
}

TEST_F(AppForm, HideButtonAsksForAnEmptyBalloon)
{
    Press(Form1->Button1);
    ClearSends();
    Press(Form1->Button2);
    ASSERT_EQ(Sends().size(), 1u);
    const TShellSend& hide = Sends()[0];
    EXPECT_EQ(hide.Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(hide.Data.uID, Form1->ZeltaTrayIcon1->TrayId());
    EXPECT_TRUE(hide.Result);
    EXPECT_TRUE(AsksForBalloon(hide.Data));
    EXPECT_EQ(hide.Data.szInfo[0], L'\0');
}

TEST_F(AppForm, PressingShowFiveTimesModifiesTheOneIcon)
{
    ClearSends();
    for (int i = 0; i < 5; ++i)
        Press(Form1->Button1);
    ASSERT_EQ(Sends().size(), 10u);
    for (const TShellSend& send : Sends()) {
        EXPECT_EQ(send.Message, static_cast<DWORD>(NIM_MODIFY));
        EXPECT_EQ(send.Data.uID, Form1->ZeltaTrayIcon1->TrayId());
        EXPECT_TRUE(send.Result);
    }
    // One icon: the shell still refuses a second add of it, and never had the text icon.
    TNotifyIconData probe = Form1->ZeltaTrayIcon1->NotifyData();
    EXPECT_FALSE(RealShell().NotifyIcon(NIM_ADD, probe));
    TNotifyIconData textProbe = Form1->TextTrayIcon1->NotifyData();
    EXPECT_FALSE(RealShell().NotifyIcon(NIM_MODIFY, textProbe));
}

TEST_F(AppForm, ShutDownTakesTheIconAwayAndFreesTheSharedWindows)
{
    TNotifyIconData probe = Form1->ZeltaTrayIcon1->NotifyData();
    ClearSends();
    ShutDown();
    EXPECT_EQ(CountSends(NIM_DELETE, probe.uID), 1);
    // The icon is gone from the shell: a modify of it is refused now.
    EXPECT_FALSE(RealShell().NotifyIcon(NIM_MODIFY, probe));
    EXPECT_EQ(TrayHandler, nullptr);
    EXPECT_EQ(TimerHandler, nullptr);
}

} // namespace
