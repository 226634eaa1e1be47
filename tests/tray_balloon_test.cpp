// Balloons against the real notification area (every send recorded on its way there), the balloon
// notifications as the shell would send them, and how the shared tray window answers messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <zeltatray/platform/Graphics.h>
#include "support/TrayFixture.h"
#include <zeltatray/tray/ZeltaTrayIcon.h>

using namespace zelta;

namespace {

using Events = std::vector<std::string>;

constexpr UINT kStanding = NIF_MESSAGE | NIF_ICON | NIF_TIP; // 7
constexpr UINT kWithInfo = kStanding | NIF_INFO;             // 23

class TrayBalloon : public TrayTest {
protected:
    void SetUp() override
    {
        TrayTest::SetUp();
        ASSERT_TRUE(TrayShellReady()) << "the shell's notification area is needed";
    }

    // An icon with a picture, in the notification area.
    static std::unique_ptr<TZeltaTrayIcon> ShownIcon()
    {
        auto icon = std::make_unique<TZeltaTrayIcon>(nullptr);
        icon->Icon()->SetHandle(CopyStockIcon(IDI_APPLICATION));
        icon->SetHint("balloon test");
        icon->SetIconVisible(true);
        return icon;
    }
};

// Distinct bytes, so a cut at the wrong place shows.
std::string Pattern(size_t length)
{
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

std::string Text(const CHAR* field, size_t capacity)
{
    return std::string(field, strnlen(field, capacity));
}

TEST_F(TrayBalloon, ShowBalloonClearsTheOldBalloonThenShowsTheNewOne)
{
    auto icon = ShownIcon();
    ASSERT_TRUE(Sends().back().Result) << "the shell took the icon";
    ClearSends();

    bool shown = icon->ShowBalloon("Title", "Some text", bikWarning, 10);

    ASSERT_EQ(Sends().size(), 2u);
    EXPECT_EQ(Sends()[0].Message, DWORD{NIM_MODIFY});
    EXPECT_EQ(Sends()[0].Data.uFlags, kWithInfo);
    EXPECT_EQ(Text(Sends()[0].Data.szInfo, 256), "");
    EXPECT_EQ(Sends()[1].Message, DWORD{NIM_MODIFY});
    EXPECT_EQ(Sends()[1].Data.uFlags, kWithInfo);
    EXPECT_EQ(Text(Sends()[1].Data.szInfo, 256), "Some text");
    EXPECT_EQ(Text(Sends()[1].Data.szInfoTitle, 64), "Title");
    EXPECT_TRUE(shown);
    EXPECT_EQ(icon->NotifyData().uFlags, kStanding);

    ClearSends();
    icon->SetHint("changed");
    ASSERT_EQ(Sends().size(), 1u);
    EXPECT_EQ(Sends()[0].Data.uFlags, kStanding) << "the next send carries no balloon";
}

TEST_F(TrayBalloon, ShowBalloonAnswersTheSecondSend)
{
    // A shell that answers the first send of each pair with !second and the second with second.
    int calls = 0;
    bool second = false;
    Shell().NotifyIcon = [&calls, &second](DWORD, const TNotifyIconData&) { return ++calls % 2 == 1 ? !second : second; };
    TZeltaTrayIcon icon(nullptr);
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        second = answer;
        calls = 0;
        EXPECT_EQ(icon.ShowBalloon("t", "x", bikNone, 1), answer);
        EXPECT_EQ(calls, 2);
    }
}

struct ContentRow {
    const char* name;
    std::string title;
    std::string text;
    TBalloonIconKind kind;
    uint8_t seconds;
    std::string sentTitle;
    std::string sentText;
    UINT sentTimeout;
    DWORD sentInfoFlags;
};

const ContentRow kContents[] = {
    {"TextCutTo255Bytes", "T", Pattern(300), bikNone, 1, "T", Pattern(255), 1000, NIIF_NONE},
    {"TitleCutTo63Bytes", Pattern(100), "x", bikNone, 1, Pattern(63), "x", 1000, NIIF_NONE},
    {"Text255BytesWhole", "T", Pattern(255), bikNone, 1, "T", Pattern(255), 1000, NIIF_NONE},
    {"NoTimeout", "T", "x", bikNone, 0, "T", "x", 0, NIIF_NONE},
    {"TenSeconds", "T", "x", bikNone, 10, "T", "x", 10000, NIIF_NONE},
    {"LongestTimeout", "T", "x", bikNone, 255, "T", "x", 255000, NIIF_NONE},
    {"InfoIcon", "T", "x", bikInfo, 1, "T", "x", 1000, NIIF_INFO},
    {"WarningIcon", "T", "x", bikWarning, 1, "T", "x", 1000, NIIF_WARNING},
    {"ErrorIcon", "T", "x", bikError, 1, "T", "x", 1000, NIIF_ERROR},
};

TEST_F(TrayBalloon, BalloonContentAsSent)
{
    auto icon = ShownIcon();
    for (const ContentRow& row : kContents) {
        SCOPED_TRACE(row.name);
        ClearSends();
        EXPECT_TRUE(icon->ShowBalloon(row.title, row.text, row.kind, row.seconds));
        ASSERT_EQ(Sends().size(), 2u);
        const TNotifyIconData& sent = Sends()[1].Data;
        EXPECT_EQ(Text(sent.szInfo, sizeof sent.szInfo), row.sentText);
        EXPECT_EQ(Text(sent.szInfoTitle, sizeof sent.szInfoTitle), row.sentTitle);
        EXPECT_EQ(sent.uTimeout, row.sentTimeout);
        EXPECT_EQ(sent.dwInfoFlags, row.sentInfoFlags);
    }
}

TEST_F(TrayBalloon, ShowBalloonWithoutTheIconAnswersFalse)
{
    TZeltaTrayIcon icon(nullptr);
    EXPECT_FALSE(icon.ShowBalloon("Title", "Text", bikInfo, 5));
    ASSERT_EQ(Sends().size(), 2u);
    EXPECT_FALSE(Sends()[0].Result);
    EXPECT_FALSE(Sends()[1].Result);
}

TEST_F(TrayBalloon, HideBalloonSendsEvenWithoutABalloon)
{
    auto icon = ShownIcon();
    ClearSends();
    EXPECT_TRUE(icon->HideBalloon());
    ASSERT_EQ(Sends().size(), 1u);
    EXPECT_EQ(Sends()[0].Message, DWORD{NIM_MODIFY});
    EXPECT_EQ(Sends()[0].Data.uFlags, kWithInfo);
    EXPECT_EQ(Text(Sends()[0].Data.szInfo, 256), "");

    ClearSends();
    icon->SetHint("later");
    ASSERT_EQ(Sends().size(), 1u);
    EXPECT_EQ(Sends()[0].Data.uFlags, kStanding);
    EXPECT_EQ(Text(Sends()[0].Data.szTip, 128), "later");
}

TEST_F(TrayBalloon, BalloonNotificationsRaiseTheirEventsAlsoWhileDisabled)
{
    TEventLog log;
    auto icon = ShownIcon();
    log.Attach(*icon);
    icon->ShowBalloon("Title", "Text", bikInfo, 5);
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        log.Clear();
        icon->SetEnabled(enabled);
        for (LPARAM notification : {NIN_BALLOONSHOW, NIN_BALLOONUSERCLICK, NIN_BALLOONTIMEOUT, NIN_BALLOONHIDE})
            SendCallback(*icon, notification);
        // Every entry without "WrongSender": the component itself is the Sender.
        EXPECT_EQ(log.Entries(), (Events{"BalloonShow", "BalloonClick", "BalloonTimeout", "BalloonHide"}));
    }
}

// ---------------------------------------------------------------------------------------------
// The shared tray window

TEST_F(TrayBalloon, TrayWindowOutlivesCloseAndSessionEnd)
{
    TEventLog log;
    TZeltaTrayIcon icon(nullptr);
    log.Attach(icon);
    HWND window = TrayHandler->Window();
    for (UINT message : {WM_CLOSE, WM_QUERYENDSESSION, WM_ENDSESSION, WM_QUIT, WM_DESTROY, WM_NCDESTROY}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(SendMessageA(window, message, 0, 0), 1);
        EXPECT_TRUE(IsWindow(window));
    }
    SendCallback(icon, NIN_BALLOONSHOW);
    EXPECT_EQ(log.Entries(), Events{"BalloonShow"}) << "the window still serves its icons";
}

TEST_F(TrayBalloon, TrayWindowLeavesOtherMessagesToTheDefaultProcedure)
{
    TZeltaTrayIcon icon(nullptr);
    HWND window = TrayHandler->Window();
    // WM_SETTEXT and WM_GETTEXTLENGTH reach the default procedure: the text it stored comes back.
    ASSERT_TRUE(SetWindowTextA(window, "abc"));
    EXPECT_EQ(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 3);
    SetWindowTextA(window, "");
    for (UINT message : {WM_QUERYOPEN, WM_MOUSEACTIVATE, WM_GETTEXTLENGTH, WM_USER + 7, WM_TIMER}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(SendMessageA(window, message, 0, 0), DefWindowProcA(window, message, 0, 0));
    }
}

} // namespace
