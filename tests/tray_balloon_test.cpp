// Balloons against the real notification area (every send recorded on its way there), the balloon
// notifications as the shell would send them, and how the shared tray window answers messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/graphics/Graphics.h>
#include "support/CodePages.h"
#include "support/TrayFixture.h"
#include <zeltatray/tray/ZeltaTrayIcon.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>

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

// An ASCII text as the shell gets it.
std::wstring Ascii(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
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
    EXPECT_EQ(FieldText(Sends()[0].Data.szInfo), L"");
    EXPECT_EQ(Sends()[1].Message, DWORD{NIM_MODIFY});
    EXPECT_EQ(Sends()[1].Data.uFlags, kWithInfo);
    EXPECT_EQ(FieldText(Sends()[1].Data.szInfo), L"Some text");
    EXPECT_EQ(FieldText(Sends()[1].Data.szInfoTitle), L"Title");
    EXPECT_EQ(Sends()[1].Data.hBalloonIcon, nullptr) << "no picture of the program's own";
    EXPECT_TRUE(shown);
    EXPECT_EQ(icon->NotifyData().uFlags, kStanding);

    ClearSends();
    icon->SetHint("changed");
    ASSERT_EQ(Sends().size(), 1u);
    EXPECT_EQ(Sends()[0].Data.uFlags, kStanding) << "the next send carries no balloon";
}

// The answer is the balloon's own send: the removal before it is not looked at. A balloon the shell
// refuses (it lost the icon) is followed by one add with the whole record, whose answer it is then.
TEST_F(TrayBalloon, ShowBalloonAnswersTheSecondSend)
{
    struct Row {
        const char* name;
        std::vector<bool> answers; // from the removal on
        bool result;
    } const rows[] = {
        {"the balloon taken", {true, true}, true},
        {"the removal refused, and the add after it; the balloon taken", {false, false, true}, true},
        {"the balloon refused, the add after it taken", {true, false, true}, true},
        {"the balloon refused, and the add after it", {true, false, false}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        size_t calls = 0;
        Shell().NotifyIcon = [&calls, &row](DWORD, const TNotifyIconData&) {
            const size_t call = calls++;
            return call == 0 || (call - 1 < row.answers.size() && row.answers[call - 1]);
        };
        TZeltaTrayIcon icon(nullptr);
        ASSERT_TRUE(icon.AddToTray()); // the first call: accepted
        EXPECT_EQ(icon.ShowBalloon("t", "x", bikNone, 1), row.result);
        EXPECT_EQ(calls, 1 + row.answers.size());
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
    {"TextCutTo255Units", "T", Pattern(300), bikNone, 1, "T", Pattern(255), 1000, NIIF_NONE},
    {"TitleCutTo63Units", Pattern(100), "x", bikNone, 1, Pattern(63), "x", 1000, NIIF_NONE},
    {"Text255UnitsWhole", "T", Pattern(255), bikNone, 1, "T", Pattern(255), 1000, NIIF_NONE},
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
        EXPECT_EQ(FieldText(sent.szInfo), Ascii(row.sentText));
        EXPECT_EQ(FieldText(sent.szInfoTitle), Ascii(row.sentTitle));
        EXPECT_EQ(sent.uTimeout, row.sentTimeout);
        EXPECT_EQ(sent.dwInfoFlags, row.sentInfoFlags);
        EXPECT_EQ(sent.uFlags, kWithInfo) << "the existing call asks for no GUID";
        EXPECT_EQ(sent.hBalloonIcon, nullptr);
    }
}

std::wstring Repeated(const std::wstring& piece, int count)
{
    std::wstring text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// The longest prefix of whole characters of Text that fits in Limit UTF-16 units, worked out here
// character by character (a surrogate pair is one character).
std::wstring LongestWholePrefix(const std::wstring& text, size_t limit)
{
    size_t kept = 0;
    while (kept < text.size()) {
        const size_t units = IS_HIGH_SURROGATE(text[kept]) && kept + 1 < text.size() ? 2 : 1;
        if (kept + units > limit)
            break;
        kept += units;
    }
    return text.substr(0, kept);
}

// Tip, balloon text and title go to the shell converted from the program's code page and cut to the
// record's limits in UTF-16 units (127, 255, 63) between two characters: no half of a surrogate
// pair, no U+FFFD, the longest whole-character prefix that fits.
TEST_F(TrayBalloon, TextsReachTheShellCutBetweenCharacters)
{
    enum TField { tip, text, title };
    struct Case {
        const char* name;
        UINT codePage;
        TField field;
        std::wstring value;
        size_t sentUnits; // worked out by hand, beside the character walk below
    };
    const std::wstring cyrillic = L"Я";
    const std::wstring euro = L"€";
    const std::wstring smile = L"\U0001F600";
    const std::wstring hiragana = L"\u3042";
    const Case cases[] = {
        {"UTF-8 tip of 200 Cyrillic letters: 127 of them, not 63", CP_UTF8, tip, Repeated(cyrillic, 200), 127},
        {"UTF-8 tip of 127 Cyrillic letters, whole", CP_UTF8, tip, Repeated(cyrillic, 127), 127},
        {"UTF-8 tip of 70 Cyrillic letters, whole", CP_UTF8, tip, Repeated(cyrillic, 70), 70},
        {"UTF-8 balloon text of 300 Cyrillic letters", CP_UTF8, text, Repeated(cyrillic, 300), 255},
        {"UTF-8 balloon text of three-byte characters", CP_UTF8, text, L"a" + Repeated(euro, 300), 255},
        {"UTF-8 title of 100 Cyrillic letters", CP_UTF8, title, Repeated(cyrillic, 100), 63},
        {"UTF-8 title whose cut falls inside a surrogate pair", CP_UTF8, title, L"ab" + Repeated(smile, 40), 62},
        {"UTF-8 title of surrogate pairs filling it", CP_UTF8, title, L"a" + Repeated(smile, 40), 63},
        {"UTF-8 tip whose cut falls inside a surrogate pair", CP_UTF8, tip, Repeated(smile, 80), 126},
        {"code page 1251 balloon text of 300 letters", 1251, text, Repeated(L"Щё", 150), 255},
        {"code page 1251 tip of 200 letters", 1251, tip, Repeated(cyrillic, 200), 127},
        {"double-byte title (932)", 932, title, L"ab" + Repeated(hiragana, 100), 63},
        {"double-byte tip (932)", 932, tip, L"x" + Repeated(hiragana + L"z", 100), 127},
        {"ASCII tip of 200 characters", CP_UTF8, tip, Repeated(L"0123456789", 20), 127},
        {"ASCII title that fits", 1252, title, L"Short title", 11},
    };
    auto icon = ShownIcon();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TProgramCodePageScope scope(c.codePage);
        const std::string value = InCodePage(c.value, c.codePage);
        ASSERT_FALSE(value.empty());
        ClearSends();
        switch (c.field) {
        case tip:
            icon->SetHint(value);
            break;
        case text:
            icon->ShowBalloon("Title", value, bikInfo, 1);
            break;
        case title:
            icon->ShowBalloon(value, "Text", bikInfo, 1);
            break;
        }
        ASSERT_FALSE(Sends().empty());
        const TNotifyIconData& sent = Sends().back().Data;
        EXPECT_TRUE(Sends().back().Result) << "the shell took it";
        const std::wstring shown = c.field == tip ? FieldText(sent.szTip)
            : c.field == text                     ? FieldText(sent.szInfo)
                                                  : FieldText(sent.szInfoTitle);
        const size_t capacity = c.field == tip ? std::size(sent.szTip)
            : c.field == text                  ? std::size(sent.szInfo)
                                               : std::size(sent.szInfoTitle);

        EXPECT_EQ(shown, LongestWholePrefix(c.value, capacity - 1));
        EXPECT_EQ(shown.size(), c.sentUnits);
        EXPECT_EQ(shown.find(L'\xFFFD'), std::wstring::npos);
        EXPECT_FALSE(!shown.empty() && IS_HIGH_SURROGATE(shown.back())) << "no half of a surrogate pair";
        // The same characters as the program's own text: their bytes in its code page begin it.
        const std::string back = InCodePage(shown, c.codePage);
        EXPECT_FALSE(back.empty());
        EXPECT_EQ(value.compare(0, back.size(), back), 0) << "a prefix of the text";
    }
}

// The shell would refuse both sends of a balloon for an icon it does not hold: none is made.
TEST_F(TrayBalloon, ShowBalloonWithoutTheIconAnswersFalseAndSendsNothing)
{
    TZeltaTrayIcon icon(nullptr);
    EXPECT_FALSE(icon.ShowBalloon("Title", "Text", bikInfo, 5));
    EXPECT_TRUE(Sends().empty());
    icon.SetIconVisible(true);
    icon.SetIconVisible(false);
    ClearSends();
    EXPECT_FALSE(icon.ShowBalloon("Title", "Text", bikInfo, 5)) << "removed";
    EXPECT_FALSE(icon.HideBalloon());
    EXPECT_TRUE(Sends().empty());
}

TEST_F(TrayBalloon, HideBalloonSendsEvenWithoutABalloon)
{
    auto icon = ShownIcon();
    ClearSends();
    EXPECT_TRUE(icon->HideBalloon());
    ASSERT_EQ(Sends().size(), 1u);
    EXPECT_EQ(Sends()[0].Message, DWORD{NIM_MODIFY});
    EXPECT_EQ(Sends()[0].Data.uFlags, kWithInfo);
    EXPECT_EQ(FieldText(Sends()[0].Data.szInfo), L"");

    ClearSends();
    icon->SetHint("later");
    ASSERT_EQ(Sends().size(), 1u);
    EXPECT_EQ(Sends()[0].Data.uFlags, kStanding);
    EXPECT_EQ(FieldText(Sends()[0].Data.szTip), L"later");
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
    for (UINT message : {WM_CLOSE, WM_QUERYENDSESSION, WM_ENDSESSION, WM_QUIT, WM_DESTROY}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(SendMessageA(window, message, 0, 0), 1);
        EXPECT_TRUE(IsWindow(window));
    }
    // A forged destruction notice is dropped before the window's method: it changes nothing.
    SendMessageA(window, WM_NCDESTROY, 0, 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(TrayHandler->Window(), window);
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

// A send that throws (a seam of the program's own, say) leaves the record with its standing flags:
// the next tip or picture update must not bring the balloon back.
TEST_F(TrayBalloon, ASendThatThrowsLeavesTheStandingFlags)
{
    auto icon = ShownIcon();
    const auto recorder = Shell().NotifyIcon;
    Shell().NotifyIcon = [recorder](DWORD Message, const TNotifyIconData& Data) -> bool {
        if (Data.uFlags & NIF_INFO)
            throw Exception("the send failed");
        return recorder(Message, Data);
    };
    EXPECT_THROW(icon->ShowBalloon("Title", "Text", bikInfo, 5), Exception);
    EXPECT_EQ(icon->NotifyData().uFlags, kStanding);
    EXPECT_THROW(icon->HideBalloon(), Exception);
    EXPECT_EQ(icon->NotifyData().uFlags, kStanding);

    Shell().NotifyIcon = recorder;
    ClearSends();
    icon->SetHint("later");
    ASSERT_EQ(Sends().size(), 1u);
    EXPECT_EQ(Sends()[0].Data.uFlags, kStanding) << "no balloon with the tip";
}

} // namespace
