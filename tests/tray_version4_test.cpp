// Version-4 notifications (NotifyBehavior 2): callbacks in the version-4 layout sent to the shared
// window as the shell sends them (the notification and the icon's identifier in LPARAM, the screen
// position in WPARAM), the layouts kept apart, the version sent with every add, and a real click
// on the icon in Wine's notification area.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <zeltatray/controls/Forms.h>
#include <zeltatray/menus/Menus.h>
#include "support/ClickScript.h"
#include "support/MessageLoop.h"
#include "support/PopupScene.h"
#include "support/TrayFixture.h"
#include "support/RealInput.h"
#include <zeltatray/tray/ZeltaTrayIcon.h>
#include <zeltatray/tray/internal/TrayIconInternals.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>

using namespace zelta;

namespace {

using Events = std::vector<std::string>;

// The fed cursor stands elsewhere than any position a callback carries: an event at the fed
// position would show a cursor read.
class Version4 : public TrayMouseTest {
protected:
    // Real input from here on: the seam's reads are the system's own again.
    static void ReadRealInput()
    {
        const TShellApi real = RealShell();
        Shell().GetCursorPos = real.GetCursorPos;
        Shell().GetAsyncKeyState = real.GetAsyncKeyState;
        Shell().GetDoubleClickTime = real.GetDoubleClickTime;
    }

    void SetUp() override
    {
        TrayMouseTest::SetUp();
        // Counts the input reads, and still answers with the fed input.
        auto cursor = Shell().GetCursorPos;
        Shell().GetCursorPos = [this, cursor](POINT& Pos) {
            ++cursorReads_;
            return cursor(Pos);
        };
        auto keys = Shell().GetAsyncKeyState;
        Shell().GetAsyncKeyState = [this, keys](int Key) {
            ++keyReads_;
            return keys(Key);
        };
    }

    // Later Feed calls change the fed values only; these wrappers stay.
    int cursorReads_ = 0;
    int keyReads_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Each notification

struct DispatchRow {
    UINT notification;
    bool enabled;
    TShiftState keys;
    int x, y;
    Events expected;
};

std::string Describe(UINT Notification, const char* Flag, bool Value)
{
    std::ostringstream text;
    text << "notification 0x" << std::hex << Notification << ", " << Flag << " " << Value;
    return text.str();
}

constexpr TShiftState kAll = ssShift | ssCtrl | ssAlt;

// Shift bytes: ssShift 1, ssAlt 2, ssCtrl 4, ssLeft 8, ssRight 16, ssMiddle 32.
const DispatchRow kDispatch[] = {
    {WM_MOUSEMOVE, true, ssShift, -5, 700, {"Enter", "Move 1 -5,700"}}, // enters as a move always did
    {WM_MOUSEMOVE, false, ssShift, -5, 700, {}},
    {WM_LBUTTONDOWN, true, ssCtrl | ssAlt, 1020, -40, {"Down L 14 1020,-40"}},
    {WM_LBUTTONDOWN, false, 0, 1020, -40, {}},
    {WM_LBUTTONUP, true, ssAlt, -32768, 32767, {"Up L 10 -32768,32767"}},
    {WM_LBUTTONUP, false, 0, 1, 2, {}},
    {WM_LBUTTONDBLCLK, true, kAll, 1, 2, {"DblClick"}},
    {WM_LBUTTONDBLCLK, false, 0, 1, 2, {}},
    {WM_RBUTTONDOWN, true, kAll, 7, 8, {"Down R 23 7,8"}},
    {WM_RBUTTONDOWN, false, 0, 7, 8, {}},
    {WM_RBUTTONUP, true, ssShift, 7, 8, {"Up R 17 7,8"}},
    {WM_RBUTTONUP, false, ssShift, 7, 8, {}},
    {WM_RBUTTONDBLCLK, true, ssCtrl, 7, 8, {"Down R 20 7,8"}}, // a press, soon after another
    {WM_RBUTTONDBLCLK, false, 0, 7, 8, {}},
    {WM_MBUTTONDOWN, true, 0, 9, 10, {"Down M 32 9,10"}},
    {WM_MBUTTONDOWN, false, 0, 9, 10, {}},
    {WM_MBUTTONUP, true, ssCtrl, 9, 10, {"Up M 36 9,10"}},
    {WM_MBUTTONUP, false, 0, 9, 10, {}},
    {WM_MBUTTONDBLCLK, true, 0, 9, 10, {"Down M 32 9,10"}},
    {WM_MBUTTONDBLCLK, false, 0, 9, 10, {}},
    {WM_CONTEXTMENU, true, 0, 9, 10, {}}, // no menu to open; no mouse event either
    {NIN_SELECT, true, kAll, 11, 12, {"Select mouse"}},
    {NIN_SELECT, false, 0, 11, 12, {}},
    {NIN_KEYSELECT, true, 0, 11, 12, {"Select keyboard"}},
    {NIN_KEYSELECT, false, 0, 11, 12, {}},
    {NIN_POPUPOPEN, true, 0, 11, 12, {"Enter"}},
    {NIN_POPUPOPEN, false, 0, 11, 12, {}},
    {NIN_POPUPCLOSE, true, 0, 11, 12, {}}, // not inside: nothing to leave
    {NIN_BALLOONSHOW, true, 0, 0, 0, {"BalloonShow"}},
    {NIN_BALLOONSHOW, false, 0, 0, 0, {"BalloonShow"}},
    {NIN_BALLOONHIDE, false, 0, 0, 0, {"BalloonHide"}},
    {NIN_BALLOONTIMEOUT, true, 0, 0, 0, {"BalloonTimeout"}},
    {NIN_BALLOONUSERCLICK, false, 0, 0, 0, {"BalloonClick"}},
    {0, true, 0, 0, 0, {}},
    {0x7FFF, true, 0, 0, 0, {}},
};

TEST_F(Version4, EachNotificationRaisesItsEventsAtTheCarriedPositionWithoutReadingTheCursor)
{
    for (const DispatchRow& row : kDispatch) {
        SCOPED_TRACE(Describe(row.notification, "Enabled", row.enabled));
        TEventLog log;
        TZeltaTrayIcon icon(nullptr);
        log.Attach(icon);
        icon.SetEnabled(row.enabled);
        icon.SetWantEnterExitEvents(true);
        icon.SetNotifyBehavior(2);
        FeedKeys(row.keys);
        cursorReads_ = 0;
        SendVersion4Callback(icon, row.notification, row.x, row.y);
        EXPECT_EQ(log.Entries(), row.expected);
        EXPECT_EQ(cursorReads_, 0);
    }
}

// The modifier keys are read for a handler that receives them, and only then.
TEST_F(Version4, KeysAreReadOnlyForAHandlerThatReceivesThem)
{
    struct Row {
        UINT notification;
        bool handlerAssigned;
        bool keysRead;
    } rows[] = {
        {WM_MOUSEMOVE, false, false},   {WM_MOUSEMOVE, true, true},      {WM_LBUTTONDOWN, false, false},
        {WM_LBUTTONDOWN, true, true},   {WM_LBUTTONUP, false, false},    {WM_LBUTTONUP, true, true},
        {WM_RBUTTONDOWN, false, false}, {WM_RBUTTONUP, true, true},      {WM_MBUTTONUP, false, false},
        {NIN_SELECT, true, false},      {WM_LBUTTONDBLCLK, true, false}, {WM_CONTEXTMENU, true, false},
    };
    FeedKeys(ssCtrl);
    for (const Row& row : rows) {
        SCOPED_TRACE(Describe(row.notification, "handler", row.handlerAssigned));
        TZeltaTrayIcon icon(nullptr);
        icon.SetNotifyBehavior(2);
        std::vector<TShiftState> seen;
        if (row.handlerAssigned) {
            icon.OnMouseDown = [&seen](TObject*, TMouseButton, TShiftState Shift, int, int) { seen.push_back(Shift); };
            icon.OnMouseUp = icon.OnMouseDown;
            icon.OnMouseMove = [&seen](TObject*, TShiftState Shift, int, int) { seen.push_back(Shift); };
            icon.OnSelect = [&seen](TObject*, bool) { seen.push_back(0); };
            icon.OnDblClick = [&seen](TObject*) { seen.push_back(0); };
        }
        keyReads_ = 0;
        cursorReads_ = 0;
        SendVersion4Callback(icon, row.notification, 5, 6);
        EXPECT_EQ(keyReads_ > 0, row.keysRead);
        EXPECT_EQ(cursorReads_, 0);
        if (row.keysRead) {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_TRUE(seen[0] & ssCtrl) << "the held Ctrl reaches the handler";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Clicks, activation and double clicks in the order the shell sends them

// Steps: D press, U release, S NIN_SELECT, W double click, T the click timer's tick.
const std::vector<TClickScript> kClicks = {
    {"ClickWaitsForTheTickAfterTheSelect", true, "D U S T", {"Down", "Up", "Select", "Click"}},
    {"WithoutDoubleClickHandlerTheReleaseClicks", false, "D U S", {"Down", "Click", "Up", "Select"}},
    {"DoubleClickCancelsTheClickAndSelectsTwice",
     true,
     "D U S W U S T",
     {"Down", "Up", "Select", "DblClick", "Up", "Select"}},
};

TEST_F(Version4, ClickSequences)
{
    const auto play = [](TZeltaTrayIcon& icon, char step) {
        switch (step) {
        case 'D':
            SendVersion4Callback(icon, WM_LBUTTONDOWN, 50, 60);
            break;
        case 'U':
            SendVersion4Callback(icon, WM_LBUTTONUP, 50, 60);
            break;
        case 'S':
            SendVersion4Callback(icon, NIN_SELECT, 50, 60);
            break;
        case 'W':
            SendVersion4Callback(icon, WM_LBUTTONDBLCLK, 50, 60);
            break;
        case 'T':
            DeliverTick(TTrayIconInternals::ClickDelayTimer(icon));
            break;
        default:
            break;
        }
    };
    PlayClickScripts(
        kClicks, [](TZeltaTrayIcon& icon) { icon.SetNotifyBehavior(2); }, play);
}

// ---------------------------------------------------------------------------------------------
// Layouts and identifiers

// Three icons, one per behaviour; a message raises events only in the icon it names in that
// icon's own layout.
TEST_F(Version4, EachIconTakesOnlyItsOwnLayout)
{
    TEventLog log;
    TZeltaTrayIcon classic(nullptr);
    TZeltaTrayIcon version3(nullptr);
    TZeltaTrayIcon version4(nullptr);
    log.Attach(classic, "c ");
    log.Attach(version3, "3 ");
    log.Attach(version4, "4 ");
    version3.SetNotifyBehavior(1);
    version4.SetNotifyBehavior(2);
    UINT goneId;
    {
        TZeltaTrayIcon gone(nullptr);
        gone.SetNotifyBehavior(2);
        goneId = gone.TrayId();
    }
    const HWND window = TrayHandler->Window();
    auto send = [window](WPARAM wParam, LPARAM lParam) { SendMessageA(window, TrayCallbackMessage, wParam, lParam); };
    auto layout4 = [](UINT notification, UINT id) { return LPARAM{MAKELPARAM(notification, id)}; };

    struct Row {
        const char* name;
        WPARAM wParam;
        LPARAM lParam;
        Events expected;
    } rows[] = {
        {"ClassicLayoutForTheVersion4Icon", version4.TrayId(), WM_LBUTTONDOWN, {}},
        {"ClassicBalloonForTheVersion4Icon", version4.TrayId(), NIN_BALLOONSHOW, {}},
        {"Version4LayoutForTheClassicIcon", MAKEWPARAM(1, 2), layout4(WM_LBUTTONDOWN, classic.TrayId()), {}},
        {"Version4LayoutForTheVersion3Icon", MAKEWPARAM(1, 2), layout4(NIN_KEYSELECT, version3.TrayId()), {}},
        {"Version4LayoutNamingAGoneIcon", MAKEWPARAM(1, 2), layout4(WM_LBUTTONDOWN, goneId), {}},
        {"Version4LayoutNamingNoIcon", MAKEWPARAM(1, 2), layout4(WM_LBUTTONDOWN, 0), {}},
        {"Version4LayoutNamingTheLastIdentifier", MAKEWPARAM(1, 2), layout4(WM_LBUTTONDOWN, 0xFFFF), {}},
#ifdef _WIN64
        {"UpperHalfOfLParamSet",
         MAKEWPARAM(1, 2),
         static_cast<LPARAM>(0x100000000ull | static_cast<ULONG_PTR>(layout4(WM_LBUTTONDOWN, version4.TrayId()))),
         {}},
        // The shell makes WPARAM from two 16-bit halves too: a wider one is forged as well.
        {"UpperHalfOfWParamSet",
         static_cast<WPARAM>(0x100000000ull | MAKEWPARAM(1, 2)),
         layout4(WM_LBUTTONDOWN, version4.TrayId()),
         {}},
#endif
        // A classic callback for the classic icon whose WPARAM happens to look like a position.
        {"ClassicForTheClassicIcon", classic.TrayId(), WM_LBUTTONDOWN, {"c Down L 8 300,400"}},
        {"Version3ForTheVersion3Icon", version3.TrayId(), WM_CONTEXTMENU, {"3 Up R 16 300,400"}},
        {"Version4ForTheVersion4Icon",
         MAKEWPARAM(classic.TrayId(), 0),
         layout4(WM_LBUTTONDOWN, version4.TrayId()),
         {"4 Down L 8 " + std::to_string(classic.TrayId()) + ",0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log.Clear();
        send(row.wParam, row.lParam);
        EXPECT_EQ(log.Entries(), row.expected);
    }

    // Back to classic: the version-4 layout is refused and the classic one taken.
    version4.SetNotifyBehavior(0);
    log.Clear();
    SendVersion4Callback(version4, WM_LBUTTONDOWN, 1, 2);
    SendCallback(version4, WM_LBUTTONUP);
    EXPECT_EQ(log.Entries(), Events{"4 Up L 8 300,400"});
}

// The identifier travels in 16 bits: identifiers come round below 0x10000 and skip live ones.
TEST_F(Version4, IdentifiersStayWithinSixteenBitsAndSkipLiveOnes)
{
    // No icon here goes to the shell: 70,000 refusals without the round trip.
    Shell().NotifyIcon = [](DWORD, const TNotifyIconData&) { return false; };
    TZeltaTrayIcon first(nullptr);
    UINT previous = first.TrayId();
    bool cameRound = false;
    for (int i = 0; i < 70000; ++i) {
        TZeltaTrayIcon next(nullptr);
        ASSERT_GE(next.TrayId(), 1u);
        ASSERT_LE(next.TrayId(), 0xFFFFu);
        ASSERT_NE(next.TrayId(), first.TrayId()) << "a live icon's identifier is never handed out again";
        cameRound = cameRound || next.TrayId() < previous;
        previous = next.TrayId();
    }
    EXPECT_TRUE(cameRound);
    // Still found by its identifier after the count came round.
    TEventLog log;
    log.Attach(first);
    first.SetNotifyBehavior(2);
    SendVersion4Callback(first, NIN_SELECT, 0, 0);
    EXPECT_EQ(log.Entries(), Events{"Select mouse"});
}

// ---------------------------------------------------------------------------------------------
// The popup menu at the carried position

TEST_F(Version4, ThePopupMenuOpensAtTheCarriedPosition)
{
    const std::vector<TPopupCase> cases = {
        {"ContextMenuAfterARightRelease", WM_CONTEXTMENU, {120, 130}, true, false, true, true, {}},
        // From the keyboard the shell sends the icon's own position.
        {"ContextMenuFromTheKeyboard", WM_CONTEXTMENU, {200, 150}, true, false, true, true, {}},
        {"ContextMenuDisabled", WM_CONTEXTMENU, {120, 130}, false, false, true, false, {}},
        {"ContextMenuWithoutAutoPopup", WM_CONTEXTMENU, {120, 130}, true, false, false, false, {}},
        {"RightPressLeavesTheMenuToTheRequest",
         WM_RBUTTONDOWN,
         {120, 130},
         true,
         false,
         true,
         false,
         {"Down R 16 120,130"}},
        {"RightPressOfADoubleClickLeavesTheMenuToTheRequest",
         WM_RBUTTONDBLCLK,
         {120, 130},
         true,
         false,
         true,
         false,
         {"Down R 16 120,130"}},
        {"LeftPressWithLeftPopup", WM_LBUTTONDOWN, {140, 150}, true, true, true, true, {"Down L 8 140,150"}},
        {"KeyboardSelectOpensNoMenu", NIN_KEYSELECT, {120, 130}, true, true, true, false, {"Select keyboard"}},
    };
    ExpectPopupCases(
        cases,
        [this](TPopupScene& scene, const TPopupCase&) {
            scene.Icon.SetNotifyBehavior(2);
            cursorReads_ = 0;
        },
        [](TPopupScene& scene, const TPopupCase& row) {
            SendVersion4Callback(scene.Icon, row.Notification, row.At.x, row.At.y);
        },
        [this] { EXPECT_EQ(cursorReads_, 0); });
}

// The keyboard focus goes back to the notification area (NIM_SETFOCUS, once, after the menu has
// closed) when the menu was opened from the keyboard: a request with no right release before it.
TEST_F(Version4, AMenuOpenedFromTheKeyboardGivesTheFocusBackWhenItCloses)
{
    struct Case {
        const char* name;
        uint8_t behavior;
        bool added;
        bool autoPopup;
        std::vector<UINT> callbacks; // in order, each at (200, 150)
        int menus;                   // OnPopup calls
        int focusSends;              // NIM_SETFOCUS after the menu closed
    };
    const Case cases[] = {
        {"the keyboard: the request alone", 2, true, true, {WM_CONTEXTMENU}, 1, 1},
        {"the mouse: a right click, then the request",
         2,
         true,
         true,
         {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU},
         1,
         0},
        {"the mouse, a move between release and request",
         2,
         true,
         true,
         {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEMOVE, WM_CONTEXTMENU},
         1,
         0},
        {"the mouse, then the keyboard",
         2,
         true,
         true,
         {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU, WM_CONTEXTMENU},
         2,
         1},
        {"the keyboard after a release that asked for nothing",
         2,
         true,
         true,
         {WM_RBUTTONUP, WM_LBUTTONDOWN, WM_CONTEXTMENU},
         1,
         1},
        {"the keyboard, no menu shown", 2, true, false, {WM_CONTEXTMENU}, 0, 0},
        {"the keyboard, an icon the shell does not hold", 2, false, true, {WM_CONTEXTMENU}, 1, 0},
        // The older layouts open the menu at the right press and have no focus to give back.
        {"version 3", 1, true, true, {WM_RBUTTONDOWN, WM_CONTEXTMENU}, 1, 0},
        {"classic", 0, true, true, {WM_RBUTTONDOWN, WM_RBUTTONUP}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPopupScene scene;
        scene.Icon.SetNotifyBehavior(c.behavior);
        scene.Menu.SetAutoPopup(c.autoPopup);
        if (c.added) {
            ASSERT_TRUE(scene.Icon.AddToTray());
        }
        int focusWhileMenuShown = 0;
        RefuseSends([&](DWORD Message, const TNotifyIconData&) {
            const HWND menu = FindWindowA("#32768", nullptr);
            if (Message == NIM_SETFOCUS && menu && IsWindowVisible(menu))
                ++focusWhileMenuShown;
            return false; // refuses nothing: only looks
        });
        ClearSends();
        scene.Open([&] {
            for (UINT notification : c.callbacks) {
                if (c.behavior == 2)
                    SendVersion4Callback(scene.Icon, notification, 200, 150);
                else
                    SendCallback(scene.Icon, notification);
            }
        });
        EXPECT_EQ(scene.Popups, c.menus);
        const auto focus = std::count_if(Sends().begin(), Sends().end(),
                                         [](const TShellSend& s) { return s.Message == NIM_SETFOCUS; });
        EXPECT_EQ(focus, c.focusSends);
        EXPECT_EQ(focusWhileMenuShown, 0);
        if (c.focusSends) {
            const TShellSend& last = Sends().back();
            EXPECT_EQ(last.Message, static_cast<DWORD>(NIM_SETFOCUS)) << "after the menu, last";
            EXPECT_EQ(last.Key.Window, scene.Icon.NotifyData().hWnd);
            EXPECT_EQ(last.Key.Id, scene.Icon.TrayId());
        }
        RefuseSends(nullptr);
        scene.Icon.RemoveFromTray();
    }
}

// ---------------------------------------------------------------------------------------------
// Enter and exit by the shell's word

TEST_F(Version4, PopupOpenAndCloseEnterAndExitWithoutThePoll)
{
    TEventLog log;
    TZeltaTrayIcon icon(nullptr);
    log.Attach(icon);
    icon.OnMouseMove = nullptr;
    icon.SetNotifyBehavior(2);
    icon.SetWantEnterExitEvents(true);

    SendVersion4Callback(icon, NIN_POPUPOPEN, 10, 20);
    SendVersion4Callback(icon, WM_MOUSEMOVE, 10, 20); // already inside: no second enter
    EXPECT_FALSE(TTrayIconInternals::ExitPollTimer(icon).Active()) << "no poll while the shell reports the hover";
    FeedCursor(500, 500);
    DeliverTick(TTrayIconInternals::ExitPollTimer(icon)); // the cursor is elsewhere, but the shell has not said so
    EXPECT_EQ(log.Entries(), Events{"Enter"});

    SendVersion4Callback(icon, NIN_POPUPCLOSE, 10, 20);
    SendVersion4Callback(icon, NIN_POPUPCLOSE, 10, 20); // already outside: one exit only
    EXPECT_EQ(log.Entries(), (Events{"Enter", "Exit"}));

    // Entered by a move, as a shell that sends no popup notifications does: the poll finds the exit.
    log.Clear();
    FeedCursor(10, 20);
    SendVersion4Callback(icon, WM_MOUSEMOVE, 10, 20);
    EXPECT_TRUE(TTrayIconInternals::ExitPollTimer(icon).Active());
    FeedCursor(500, 500);
    DeliverTick(TTrayIconInternals::ExitPollTimer(icon));
    EXPECT_EQ(log.Entries(), (Events{"Enter", "Exit"}));
    EXPECT_FALSE(TTrayIconInternals::ExitPollTimer(icon).Active());

    // Without enter/exit events the shell's word raises nothing.
    log.Clear();
    icon.SetWantEnterExitEvents(false);
    SendVersion4Callback(icon, NIN_POPUPOPEN, 10, 20);
    SendVersion4Callback(icon, NIN_POPUPCLOSE, 10, 20);
    EXPECT_EQ(log.Entries(), Events{});
}

// ---------------------------------------------------------------------------------------------
// The version on the wire

UINT VersionSent(const std::vector<TShellSend>& Sends)
{
    for (auto it = Sends.rbegin(); it != Sends.rend(); ++it)
        if (it->Message == NIM_SETVERSION)
            return it->Data.uVersion;
    return ~0u;
}

TEST_F(Version4, VersionFourIsSentWithEveryAddAndTheTipStaysShown)
{
    ASSERT_TRUE(TrayShellReady());
    TZeltaTrayIcon icon(nullptr);
    icon.Icon()->SetHandle(CopyStockIcon(IDI_APPLICATION));
    icon.SetHint("tip");
    ClearSends();
    icon.SetNotifyBehavior(2); // before the icon is in the tray: the shell cannot take it yet
    ASSERT_TRUE(icon.AddToTray());
    ASSERT_EQ(Sends().size(), 3u);
    EXPECT_EQ(Sends()[1].Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(Sends()[2].Message, static_cast<DWORD>(NIM_SETVERSION));
    EXPECT_TRUE(Sends()[2].Result) << "the shell took version 4";
    EXPECT_EQ(Sends()[2].Data.uVersion, 4u);
    // A version-4 shell shows the standard tip only when asked to (NIF_SHOWTIP).
    EXPECT_EQ(Sends()[1].Data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP | 0x80));

    // A balloon's timeout shares the member with the version; the taskbar made again gets version 4.
    icon.ShowBalloon("t", "x", bikInfo, 7);
    EXPECT_EQ(Sends().back().Data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO | 0x80));
    ASSERT_TRUE(RealShell().NotifyIcon(NIM_DELETE, icon.NotifyData())) << "removed from outside";
    ClearSends();
    SendMessageW(TrayHandler->Window(), TaskbarCreatedMessage, 0, 0);
    ASSERT_EQ(Sends().size(), 2u);
    EXPECT_EQ(Sends()[0].Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_TRUE(Sends()[0].Result);
    EXPECT_EQ(VersionSent(Sends()), 4u);

    // Back to classic: the tip flag goes with a modify, and a later add sends no version.
    ClearSends();
    icon.SetNotifyBehavior(0);
    ASSERT_EQ(Sends().size(), 2u);
    EXPECT_EQ(Sends()[1].Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(Sends()[1].Data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    icon.RemoveFromTray();
    ClearSends();
    ASSERT_TRUE(icon.AddToTray());
    ASSERT_EQ(Sends().size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Real input through Wine's notification area

// A screen point on the taskbar: slot Index of the notification area, counted from its right end,
// as the taskbar draws its icons (e2e_desktop.h measures the same slots on the program's desktop).
POINT SlotCentre(int Index)
{
    constexpr int kIconSlot = 20;
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    return POINT{screen.right - Index * kIconSlot - kIconSlot / 2, screen.bottom - kIconSlot / 2};
}

// The cursor put on P, then a move in place as the mouse makes it, so the window under it hears.
void MoveTo(POINT P)
{
    SetCursorPos(P.x, P.y);
    SendMouse(MOUSEEVENTF_MOVE);
}

Events WithoutMoves(const Events& Entries)
{
    Events kept;
    for (const std::string& entry : Entries)
        if (entry.rfind("Move", 0) != 0 && entry != "Enter" && entry != "Exit")
            kept.push_back(entry);
    return kept;
}

// While a menu shows, notes its window and presses Escape once; ends the menu itself only when
// Escape has not closed it after some ticks, so the test never hangs on a menu.
struct EscapePresser {
    static inline bool sawMenu = false;
    static inline bool pressed = false;
    static inline bool forced = false;
    static inline int ticksSincePress = 0;
    static inline RECT menuRect{};

    static void Reset()
    {
        sawMenu = pressed = forced = false;
        ticksSincePress = 0;
    }

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        HWND menuWindow = FindWindowA("#32768", nullptr);
        const bool showing = menuWindow && IsWindowVisible(menuWindow);
        if (showing && !pressed) {
            sawMenu = true;
            GetWindowRect(menuWindow, &menuRect);
            pressed = true;
            SendKey(VK_ESCAPE);
        } else if (showing && ++ticksSincePress > 20) {
            forced = true;
            EndMenu();
        }
    }
};

TEST_F(Version4, RealClicksOnTheIconThroughTheShell)
{
    ASSERT_TRUE(TrayShellReady());
    ReadRealInput();

    TForm form(nullptr);
    TEventLog log;
    TZeltaTrayIcon icon(&form);
    log.Attach(icon);
    TPopupMenu menu(nullptr);
    auto* item = new TMenuItem(nullptr);
    item->SetCaption("Open");
    menu.Items()->Add(item);
    icon.SetPopupMenu(&menu);
    icon.Icon()->SetHandle(CopyStockIcon(IDI_APPLICATION));
    icon.SetHint("version 4");
    icon.SetNotifyBehavior(2);
    ASSERT_TRUE(icon.AddToTray());
    ASSERT_EQ(Sends().back().Message, static_cast<DWORD>(NIM_SETVERSION));
    ASSERT_TRUE(Sends().back().Result) << "the shell took version 4";

    // The icon's slot: the one where a move over it reaches the icon.
    POINT at{};
    bool found = false;
    for (int slot = 0; slot < 8 && !found; ++slot) {
        at = SlotCentre(slot);
        log.Clear();
        MoveTo(at);
        found = PumpUntil([&] { return !log.Entries().empty(); }, 1000);
    }
    ASSERT_TRUE(found) << "no slot of the notification area answered with a move";
    const std::string where = std::to_string(at.x) + "," + std::to_string(at.y);
    EXPECT_TRUE(log.Contains("Move 0 " + where)) << "the move carries the cursor's screen position";

    // A left click: press, release, the shell's NIN_SELECT, then the click once the double-click
    // time has passed.
    log.Clear();
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil([&] { return log.Contains("Click"); }, 5000));
    EXPECT_EQ(WithoutMoves(log.Entries()), (Events{"Down L 8 " + where, "Up L 8 " + where, "Select mouse", "Click"}));

    // A right click: press and release, then WM_CONTEXTMENU opens the menu at the click.
    log.Clear();
    EscapePresser::Reset();
    UINT_PTR presser = SetTimer(nullptr, 0, 100, EscapePresser::Tick);
    SendMouse(MOUSEEVENTF_RIGHTDOWN);
    SendMouse(MOUSEEVENTF_RIGHTUP);
    // The menu runs inside the callback; it has closed when the pump gets back here with a menu seen.
    PumpUntil([&] { return EscapePresser::sawMenu && !FindWindowA("#32768", nullptr); }, 8000);
    PumpUntil([&] { return EscapePresser::sawMenu && !IsWindowVisible(FindWindowA("#32768", nullptr)); }, 3000);
    KillTimer(nullptr, presser);
    EXPECT_EQ(WithoutMoves(log.Entries()), (Events{"Down R 16 " + where, "Up R 16 " + where}));
    ASSERT_TRUE(EscapePresser::sawMenu) << "no menu window appeared";
    EXPECT_FALSE(EscapePresser::forced) << "Escape did not close the menu";
    const RECT& r = EscapePresser::menuRect;
    // Asked for at the click, the menu's corner would be there; the system then pushes the menu
    // back onto the screen, which in the notification area's corner moves it up and to the left.
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    const LONG width = r.right - r.left;
    const LONG height = r.bottom - r.top;
    EXPECT_EQ(r.left, std::min(at.x, screen.right - width));
    EXPECT_EQ(r.top, std::min(at.y, screen.bottom - height));
    EXPECT_TRUE(PtInRect(&r, at)) << "menu at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom
                                  << ", click at " << where;
    EXPECT_EQ(menu.PopupComponent(), &icon);
}

// ---------------------------------------------------------------------------------------------
// An unknown behaviour after version 4 acts as 0 in full

// The shell is told version 0 for any value other than 0, 1 and 2, so it sends the classic layout
// again, which the icon then decodes; a version-4 callback names nothing any more.
TEST_F(Version4, AnUnknownBehaviourAfterVersion4TellsTheShellVersion0)
{
    struct Row {
        const char* name;
        uint8_t behavior;
    } const rows[] = {{"then 3", 3}, {"then 255", 255}, {"then 0", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TZeltaTrayIcon icon(nullptr);
        TEventLog log;
        log.Attach(icon);
        icon.SetNotifyBehavior(2);
        ASSERT_TRUE(icon.AddToTray());
        ClearSends();
        icon.SetNotifyBehavior(row.behavior);
        ASSERT_FALSE(Sends().empty());
        EXPECT_EQ(Sends()[0].Message, static_cast<DWORD>(NIM_SETVERSION));
        EXPECT_EQ(Sends()[0].Data.uVersion, 0u) << "the shell is told version 0";
        EXPECT_TRUE(Sends()[0].Result) << "and takes it";
        EXPECT_EQ(Sends().back().Data.uFlags & NIF_SHOWTIP, 0u) << "no version-4 tip flag";
        SendVersion4Callback(icon, WM_LBUTTONDOWN, 1, 2);
        EXPECT_TRUE(log.Entries().empty()) << "the version-4 layout names nothing now";
        SendCallback(icon, WM_LBUTTONDOWN);
        EXPECT_EQ(log.Entries(), Events{"Down L 8 300,400"}) << "the classic one is decoded";
    }
}

// A real left click on the icon through Wine's notification area, after NotifyBehavior 2 and then
// 3 (or 0): the shell sends classic callbacks again, and the icon raises its mouse events and the
// click from them. The cursor goes back to the middle of the screen afterwards.
TEST_F(Version4, ARealClickAfterVersion4ThenAnUnknownBehaviourRaisesTheMouseEvents)
{
    ASSERT_TRUE(TrayShellReady());
    ReadRealInput();
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    const TScopeExit putBack([&screen] { SetCursorPos(screen.right / 2, screen.bottom / 2); });

    for (uint8_t behavior : {uint8_t{3}, uint8_t{0}}) {
        SCOPED_TRACE("2 then " + std::to_string(behavior));
        TEventLog log;
        TZeltaTrayIcon icon(nullptr);
        log.Attach(icon);
        icon.Icon()->SetHandle(CopyStockIcon(IDI_APPLICATION));
        icon.SetHint("2 then " + std::to_string(behavior));
        icon.SetNotifyBehavior(2);
        ASSERT_TRUE(icon.AddToTray());
        icon.SetNotifyBehavior(behavior);

        POINT at{};
        bool found = false;
        for (int slot = 0; slot < 8 && !found; ++slot) {
            at = SlotCentre(slot);
            log.Clear();
            MoveTo(at);
            found = PumpUntil(
                [&] { return log.Contains("Move 0 " + std::to_string(at.x) + "," + std::to_string(at.y)); }, 1000);
        }
        ASSERT_TRUE(found) << "no slot of the notification area answered with a move";
        const std::string where = std::to_string(at.x) + "," + std::to_string(at.y);

        log.Clear();
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        SendMouse(MOUSEEVENTF_LEFTUP);
        EXPECT_TRUE(PumpUntil([&] { return log.Contains("Click"); }, 5000));
        EXPECT_EQ(WithoutMoves(log.Entries()), (Events{"Down L 8 " + where, "Up L 8 " + where, "Click"}));
        MoveTo(POINT{screen.right / 2, screen.bottom / 2});
    }
}

} // namespace
