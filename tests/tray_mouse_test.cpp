// The tray icon's mouse: callbacks sent to the shared window as the shell sends them, ticks delivered
// to the timer window, input fed through the shell seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <zeltatray/graphics/Graphics.h>
#include <zeltatray/menus/Menus.h>
#include <zeltatray/windows/OwnedWindow.h>
#include "support/ClickScript.h"
#include "support/FreedMemoryTrap.h"
#include "support/MessageLoop.h"
#include "support/PopupScene.h"
#include "support/SystemTimerLog.h"
#include "support/TrayFixture.h"
#include <zeltatray/tray/ZeltaTrayIcon.h>
#include <zeltatray/tray/internal/TrayIconInternals.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>
#include <zeltatray/timer/internal/TimerHandler.h>

using namespace zelta;

namespace {

using Events = std::vector<std::string>;

// Adds one shortcut to the fixture whose helpers the tests below share. A test attaches a log to
// an icon, feeds the cursor or keys, sends callbacks to the tray window or ticks to the timer
// window, and compares the logged events with the expected list. Two tests instead let real system
// timers run and pump messages until the event comes. The last group has handlers destroy the icon
// in the middle of its own event and checks that its memory stays unwritten afterwards.
class TrayMouse : public TrayMouseTest {
protected:
    // Enter and exit events on, and a move over Icon with the cursor at (X, Y): Icon counts the
    // cursor as over it.
    void EnterAt(TZeltaTrayIcon& Icon, int X, int Y)
    {
        // The switch comes first so that this same move already raises Enter. A log attached
        // earlier then holds "Enter" followed by "Move 0 X,Y", and the exit poll is running.
        Icon.SetWantEnterExitEvents(true);
        FeedCursor(X, Y);
        SendCallback(Icon, WM_MOUSEMOVE);
    }
};

// ---------------------------------------------------------------------------------------------
// The dispatch table

struct DispatchRow {
    LPARAM notification;
    bool enabled;
    // With 0 the shell's button release raises the right-button Up; with 1 the release is silent
    // and WM_CONTEXTMENU, NIN_SELECT and NIN_KEYSELECT raise it instead. That keeps one right
    // click from being reported twice.
    uint8_t notifyBehavior;
    TShiftState keys;
    // The exact log, in order; an empty list means the notification must raise nothing. The number
    // after the button letter is the shift byte, followed by the cursor position.
    Events expected;
};

// Names the failing row in the trace, since the rows share one loop and carry no name of their
// own.
std::string Describe(const DispatchRow& row)
{
    std::ostringstream text;
    // The int conversion matters for the uint8_t field: streamed as it is, it would print as a
    // character, and 0 or 1 would be unreadable.
    text << "notification " << row.notification << ", Enabled " << row.enabled << ", NotifyBehavior "
         << int{row.notifyBehavior} << ", keys " << int{row.keys};
    return text.str();
}

// Adds up to 1 + 4 + 2 = 7, so a right press with all three keys held is expected as 7 + 16 = 23.
// A move adds no button bit: with Shift held it is logged as 1.
constexpr TShiftState kAll = ssShift | ssCtrl | ssAlt;

// Shift bytes: ssShift 1, ssAlt 2, ssCtrl 4, ssLeft 8, ssRight 16, ssMiddle 32.
const DispatchRow kDispatch[] = {
    {WM_MOUSEMOVE, true, 0, ssShift, {"Move 1 300,400"}},
    {WM_MOUSEMOVE, false, 0, ssShift, {}},
    {WM_LBUTTONDOWN, true, 0, ssCtrl | ssAlt, {"Down L 14 300,400"}},
    {WM_LBUTTONDOWN, false, 0, ssCtrl, {}},
    {WM_LBUTTONUP, true, 0, ssAlt, {"Up L 10 300,400"}},
    {WM_LBUTTONUP, false, 0, ssAlt, {}},
    {WM_LBUTTONDBLCLK, true, 0, kAll, {"DblClick"}},
    {WM_LBUTTONDBLCLK, false, 0, 0, {}},
    {WM_RBUTTONDOWN, true, 0, kAll, {"Down R 23 300,400"}}, // no menu: only the press
    {WM_RBUTTONDOWN, true, 1, 0, {"Down R 16 300,400"}},
    {WM_RBUTTONDOWN, false, 0, 0, {}},
    {WM_RBUTTONUP, true, 0, ssShift, {"Up R 17 300,400"}},
    {WM_RBUTTONUP, true, 1, ssShift, {}},
    {WM_RBUTTONUP, false, 0, ssShift, {}},
    // A second press soon after the first comes as a double click; for these buttons it is a press.
    {WM_RBUTTONDBLCLK, true, 0, kAll, {"Down R 23 300,400"}},
    {WM_RBUTTONDBLCLK, true, 1, 0, {"Down R 16 300,400"}},
    {WM_RBUTTONDBLCLK, false, 0, 0, {}},
    {WM_MBUTTONDOWN, true, 0, 0, {"Down M 32 300,400"}},
    {WM_MBUTTONDOWN, false, 0, 0, {}},
    {WM_MBUTTONUP, true, 1, ssCtrl, {"Up M 36 300,400"}},
    {WM_MBUTTONUP, false, 0, ssCtrl, {}},
    {WM_MBUTTONDBLCLK, true, 0, ssShift, {"Down M 33 300,400"}},
    {WM_MBUTTONDBLCLK, false, 0, 0, {}},
    {WM_CONTEXTMENU, true, 1, ssCtrl, {"Up R 20 300,400"}},
    {WM_CONTEXTMENU, true, 0, ssCtrl, {}},
    {WM_CONTEXTMENU, false, 1, ssCtrl, {}},
    {NIN_SELECT, true, 1, 0, {"Up R 16 300,400"}},
    {NIN_SELECT, true, 0, 0, {}},
    {NIN_SELECT, false, 1, 0, {}},
    {NIN_KEYSELECT, true, 1, kAll, {"Up R 23 300,400"}},
    {NIN_KEYSELECT, true, 0, kAll, {}},
    {NIN_KEYSELECT, false, 1, kAll, {}},
    {NIN_BALLOONSHOW, true, 0, 0, {"BalloonShow"}},
    {NIN_BALLOONSHOW, false, 1, 0, {"BalloonShow"}},
    {NIN_BALLOONHIDE, true, 1, 0, {"BalloonHide"}},
    {NIN_BALLOONHIDE, false, 0, 0, {"BalloonHide"}},
    {NIN_BALLOONTIMEOUT, true, 0, 0, {"BalloonTimeout"}},
    {NIN_BALLOONTIMEOUT, false, 0, 0, {"BalloonTimeout"}},
    {NIN_BALLOONUSERCLICK, true, 0, 0, {"BalloonClick"}},
    {NIN_BALLOONUSERCLICK, false, 1, 0, {"BalloonClick"}},
    {NIN_POPUPOPEN, true, 1, 0, {}},
    {0, true, 0, 0, {}},
    {0x7FFF, true, 1, 0, {}},
    {LPARAM{0x10000} | WM_LBUTTONDOWN, true, 0, 0, {}}, // the whole value counts, not its low word
#ifdef _WIN64
    // The shell makes LPARAM from 32 bits in every layout: a value with its upper half set is forged,
    // also when its lower half is a notification the icon takes.
    {static_cast<LPARAM>(0x100000000ull | WM_LBUTTONDOWN), true, 0, 0, {}},
    {static_cast<LPARAM>(0x100000000ull | WM_CONTEXTMENU), true, 1, 0, {}},
    {static_cast<LPARAM>(0x8000000000000000ull | NIN_BALLOONSHOW), true, 0, 0, {}},
    {static_cast<LPARAM>(0xFFFFFFFF00000000ull | NIN_BALLOONUSERCLICK), false, 1, 0, {}},
#endif
};

// Button and move notifications need an enabled icon, while the balloon ones are raised for a
// disabled icon too. The rows pair both settings to pin that difference down.
TEST_F(TrayMouse, EachNotificationRaisesItsEventsUnderItsGuard)
{
    for (const DispatchRow& row : kDispatch) {
        SCOPED_TRACE(Describe(row));
        TEventLog log;
        // A fresh icon and log for each row, so that a press or a waiting click from one row
        // cannot colour the next.
        TZeltaTrayIcon icon(nullptr);
        log.Attach(icon);
        icon.SetEnabled(row.enabled);
        icon.SetNotifyBehavior(row.notifyBehavior);
        // Keys are fed before the callback because the shift byte in the log has to reflect them
        // while the notification is being handled.
        FeedKeys(row.keys);
        SendCallback(icon, row.notification);
        EXPECT_EQ(log.Entries(), row.expected);
    }
}

TEST_F(TrayMouse, AnIdentifierOfNoLiveIconRaisesNothing)
{
    TEventLog log;
    TZeltaTrayIcon icon(nullptr);
    log.Attach(icon);
    UINT goneId;
    {
        // This icon dies at the end of the inner block, which leaves goneId a number that was once
        // valid. The outer icon stays alive, so the shared tray window is still there to receive
        // the messages.
        TZeltaTrayIcon gone(nullptr);
        goneId = gone.TrayId();
    }
    // Three kinds of stranger: zero, the id of a destroyed icon, and the largest UINT.
    for (WPARAM id : {WPARAM{0}, WPARAM{goneId}, static_cast<WPARAM>(~UINT{0})}) {
        // Sent straight to the window because there is no icon to name. The double click is
        // guarded by Enabled and the balloon notification is not, so both kinds of path are tried
        // with the wrong id.
        SendMessageA(TrayHandler->Window(), TrayCallbackMessage, id, WM_LBUTTONDBLCLK);
        SendMessageA(TrayHandler->Window(), TrayCallbackMessage, id, NIN_BALLOONSHOW);
    }
    EXPECT_EQ(log.Entries(), Events{});
}

// ---------------------------------------------------------------------------------------------
// Single and double clicks

// Steps: D press, U release, W double click (the system's second press), T the click timer's
// tick (dropped by the timer window unless the timer runs), E disable, e enable.
const std::vector<TClickScript> kClicks = {
    {"ReleasedWithinTheWaitClicksAtTheTick", true, "D U T", {"Down", "Up", "Click"}},
    {"HeldPastTheWaitClicksBeforeUp", true, "D T U", {"Down", "Click", "Up"}},
    {"DoubleClickBeforeTheTickCancelsTheClick", true, "D U W U T", {"Down", "Up", "DblClick", "Up"}},
    {"TwoPressesNotTakenForADoubleClickClickOnce", true, "D U D U T", {"Down", "Up", "Down", "Up", "Click"}},
    {"WithoutDoubleClickHandlerEveryReleaseClicks", false, "D U D U T", {"Down", "Click", "Up", "Down", "Click", "Up"}},
    {"DisabledChangesNothingButTheQueuedClickStillClicks", true, "D U E D U W T e", {"Down", "Up", "Click"}},
    {"DisabledPressLeavesNoPendingClick", true, "E D e U T", {"Up"}},
    {"DoubleClickAfterTheTickSuppressesTheNextClickOnly",
     true,
     "D U T W U D U T D U T",
     {"Down", "Up", "Click", "DblClick", "Up", "Down", "Up", "Down", "Up", "Click"}},
    // The third press of a triple click stays queued past the tick that ends the double click, and
    // clicks at the next one; the press held past the wait then clicks at its release.
    {"ATripleClicksThirdPressClicksAtTheNextTick",
     true,
     "D U T W U D U T D T U",
     {"Down", "Up", "Click", "DblClick", "Up", "Down", "Up", "Down", "Click", "Click", "Up"}},
};

// Plays the scripts above step by step. With a double-click handler a release only queues the
// click and the tick raises it; if the tick comes while the button is still down, the release
// raises it, before Up. Without such a handler the release clicks at once, so the script "D U"
// gives Down, Click, Up.
TEST_F(TrayMouse, ClickSequences)
{
    const auto play = [](TZeltaTrayIcon& icon, char step) {
        switch (step) {
        case 'D':
            SendCallback(icon, WM_LBUTTONDOWN);
            break;
        case 'U':
            SendCallback(icon, WM_LBUTTONUP);
            break;
        case 'W':
            SendCallback(icon, WM_LBUTTONDBLCLK);
            break;
        case 'T':
            // The tick is handed over directly, so a script decides when the wait ends and no real
            // time passes.
            DeliverTick(TTrayIconInternals::ClickDelayTimer(icon));
            break;
        case 'E':
            icon.SetEnabled(false);
            break;
        case 'e':
            icon.SetEnabled(true);
            break;
        // A character with no meaning here, such as a space, does nothing.
        default:
            break;
        }
    };
    PlayClickScripts(
        kClicks, [](TZeltaTrayIcon&) {}, play);
}

TEST_F(TrayMouse, TheClickWaitsForTheSystemTimer)
{
    // Must precede the press, because the click timer takes its period from this value. A short 30
    // ms keeps the real wait brief.
    FeedDoubleClickTime(30);
    // Created before the icon so that it can record the timer calls the icon causes.
    TSystemTimerLog timers;
    TEventLog log;
    TZeltaTrayIcon icon(nullptr);
    log.Attach(icon);
    SendCallback(icon, WM_LBUTTONDOWN);
    SendCallback(icon, WM_LBUTTONUP);
    EXPECT_EQ(log.Names(), (Events{"Down", "Up"})) << "no click before the double-click time";
    // Kept in a local because the checks after the tick look up the log and the timer window by
    // this same identifier, when the timer itself has already stopped.
    const UINT_PTR clickTimer = TTrayIconInternals::ClickDelayTimer(icon).Ident();
    EXPECT_EQ(timers.LastPeriod(clickTimer), 30u) << "armed with the double-click time";
    // Pumps real messages until the system timer has raised the click. The limit of 3000 ms is far
    // above the 30 ms period, so a slow machine does not fail the test.
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("Click"); }, 3000));
    // The timer stopped at its tick: no system timer is left to raise a second click.
    EXPECT_FALSE(TTrayIconInternals::ClickDelayTimer(icon).Active());
    // Stops the test on an empty list, since calling back() on an empty vector is undefined.
    ASSERT_FALSE(timers.For(clickTimer).empty());
    EXPECT_EQ(timers.For(clickTimer).back(), "Kill");
    EXPECT_EQ(TimerHandler->FindRunning(clickTimer), nullptr);
    EXPECT_EQ(log.Names(), (Events{"Down", "Up", "Click"}));
}

// ---------------------------------------------------------------------------------------------
// The popup menu's default item on a double click

struct DefaultItemRow {
    const char* name;
    // Whether the menu is attached to the icon; it is built either way.
    bool menu;
    bool autoPopup;
    bool leftPopup;
    // Applies to B, the first item marked default. C is marked default as well, so a search that
    // skipped a disabled or hidden B would show up as a click on C.
    bool firstDefaultDisabled;
    bool firstDefaultHidden;
    // Takes the default mark from B and C, leaving D1 inside the submenu D as the sole default
    // item.
    bool defaultsOnlyInSubmenu;
    // Sets LeftPopup from within the double-click event, which shows whether the icon looks at it
    // before or after raising the event.
    bool dblClickSetsLeftPopup;
    // Captions of the items that were clicked, in order.
    Events clicked;
};

const DefaultItemRow kDefaultItems[] = {
    {"FirstDefaultInMenuOrder", true, true, false, false, false, false, false, {"B"}},
    {"DisabledFirstDefaultClicksNothing", true, true, false, true, false, false, false, {}},
    {"HiddenFirstDefaultStillCounts", true, true, false, false, true, false, false, {"B"}},
    {"SubmenusAreNotSearched", true, true, false, false, false, true, false, {}},
    {"NoneWithLeftPopup", true, true, true, false, false, false, false, {}},
    {"NoneWithoutAutoPopup", true, false, false, false, false, false, false, {}},
    {"NoneWithoutMenu", false, true, false, false, false, false, false, {}},
    {"DblClickHandlerSettingLeftPopupPreventsIt", true, true, false, false, false, false, true, {}},
};

// The menu is A, B, C and D, with D1 under D. In the plain row B and C are both defaults and just
// B is clicked. With B disabled nothing is clicked, because the search stops at the first default
// and does not go on to C.
TEST_F(TrayMouse, DoubleClickClicksTheDefaultMenuItem)
{
    for (const DefaultItemRow& row : kDefaultItems) {
        SCOPED_TRACE(row.name);
        Events clicked;
        // Declared after the list its items write to and before the icon that points to it, so it
        // is destroyed after the icon and before the list.
        TPopupMenu menu(nullptr);
        auto add = [&](TMenuItem* parent, const char* caption, bool isDefault) {
            auto* item = new TMenuItem(nullptr);
            item->SetDefault(isDefault);
            // Captures the caption as a bare pointer, which holds because the callers below pass
            // string literals.
            item->OnClick = [&clicked, caption](TObject*) { clicked.push_back(caption); };
            parent->Add(item); // the parent item owns it
            return item;
        };
        add(menu.Items(), "A", false);
        TMenuItem* b = add(menu.Items(), "B", !row.defaultsOnlyInSubmenu);
        b->SetEnabled(!row.firstDefaultDisabled);
        b->SetVisible(!row.firstDefaultHidden);
        add(menu.Items(), "C", !row.defaultsOnlyInSubmenu);
        TMenuItem* sub = add(menu.Items(), "D", false);
        // Marked default in every row, so the rows that expect no click, or B, also show that the
        // submenu is not searched.
        add(sub, "D1", true);
        menu.SetAutoPopup(row.autoPopup);

        TEventLog log;
        TZeltaTrayIcon icon(nullptr);
        log.Attach(icon);
        if (row.menu)
            icon.SetPopupMenu(&menu);
        icon.SetLeftPopup(row.leftPopup);
        if (row.dblClickSetsLeftPopup) {
            // Copies the logging handler before replacing it; without the copy the wrapper could
            // not record the DblClick that the last check expects. It logs first and then sets
            // LeftPopup.
            TNotifyEvent logged = icon.OnDblClick;
            icon.OnDblClick = [logged, &icon](TObject* Sender) {
                logged(Sender);
                icon.SetLeftPopup(true);
            };
        }

        SendCallback(icon, WM_LBUTTONDBLCLK);
        EXPECT_EQ(clicked, row.clicked);
        // The event is raised once in every row, whether or not a menu item is clicked as well.
        EXPECT_EQ(log.Entries(), Events{"DblClick"});
    }
}

// ---------------------------------------------------------------------------------------------
// Showing the popup menu

TEST_F(TrayMouse, PressShowsThePopupMenuAtTheCursorAndPostsNullToTheOwner)
{
    // Differs from the 300,400 that other tests see without feeding a cursor, so a menu or event
    // using a stale position would not match.
    const POINT cursor{120, 130};
    // The press event is expected in every case, also where no menu appears: the menu is an
    // addition to Down and does not replace it. The last two rows each lack one setting the press
    // needs, LeftPopup for the left button and AutoPopup for the right.
    const std::vector<TPopupCase> cases = {
        {"RightPress", WM_RBUTTONDOWN, cursor, true, false, true, true, {"Down R 16 120,130"}},
        {"RightPressOfADoubleClick", WM_RBUTTONDBLCLK, cursor, true, false, true, true, {"Down R 16 120,130"}},
        {"LeftPressWithLeftPopup", WM_LBUTTONDOWN, cursor, true, true, true, true, {"Down L 8 120,130"}},
        {"LeftPressWithoutLeftPopup", WM_LBUTTONDOWN, cursor, true, false, true, false, {"Down L 8 120,130"}},
        {"RightPressWithoutAutoPopup", WM_RBUTTONDOWN, cursor, true, false, false, false, {"Down R 16 120,130"}},
    };
    ExpectPopupCases(
        cases, [this](TPopupScene&, const TPopupCase& row) { FeedCursor(row.At.x, row.At.y); },
        [](TPopupScene& scene, const TPopupCase& row) { SendCallback(scene.Icon, row.Notification); });
}

TEST_F(TrayMouse, MenuTakenAwayWhileWaitingMessagesRunIsNotShown)
{
    TPopupScene scene;
    TZeltaTrayIcon& icon = scene.Icon;
    // Waiting in the queue: handled by the ProcessMessages that comes before the menu.
    TOwnedWindow unsetter([&icon](TMessage& Message) {
        // Other messages the window gets, such as those of its creation and destruction, must not
        // touch the menu.
        if (Message.Msg != WM_APP)
            return false;
        icon.SetPopupMenu(nullptr);
        return true;
    });
    unsetter.CreateHidden();
    scene.Open([&] {
        // Posting just queues the message, while the callback below is sent and handled at once.
        // So the icon still has its menu when the press arrives and loses it while the press is
        // being handled. A sent message would take the menu away too early and miss this case.
        PostMessageA(unsetter.Handle(), WM_APP, 0, 0);
        SendCallback(icon, WM_RBUTTONDOWN);
    });
    unsetter.Destroy();

    // The press was raised before the menu vanished, so it is still logged.
    EXPECT_EQ(scene.Log.Entries(), Events{"Down R 16 300,400"});
    scene.ExpectMenu(false, POINT{});
}

// ---------------------------------------------------------------------------------------------
// Enter and exit

TEST_F(TrayMouse, EnterBeforeTheFirstMoveAndExitWhenThePollFindsTheCursorElsewhere)
{
    TEventLog log;
    TZeltaTrayIcon icon(nullptr);
    log.Attach(icon);

    // Logs Enter first and then the move. The second move at the same place adds a move but no
    // further Enter.
    EnterAt(icon, 10, 20);
    SendCallback(icon, WM_MOUSEMOVE);
    DeliverTick(TTrayIconInternals::ExitPollTimer(icon)); // the cursor rests where the last move left it
    EXPECT_EQ(log.Entries(), (Events{"Enter", "Move 0 10,20", "Move 0 10,20"}));

    log.Clear();
    // One pixel is enough: the poll compares the cursor with the position of the last move, here
    // (11,20) with (10,20).
    FeedCursor(11, 20);
    DeliverTick(TTrayIconInternals::ExitPollTimer(icon));
    DeliverTick(TTrayIconInternals::ExitPollTimer(icon)); // already outside: one exit only
    EXPECT_EQ(log.Entries(), Events{"Exit"});

    log.Clear();
    // The cursor is still at (11,20), where the poll found it outside. A callback for the icon is
    // what makes it count as over the icon again.
    SendCallback(icon, WM_MOUSEMOVE);
    EXPECT_EQ(log.Entries(), (Events{"Enter", "Move 0 11,20"}));
}

// Walks one icon through stages that build on each other, so their order matters: each starts from
// the state the one before it left behind. After each stage the timer must be running exactly when
// the cursor counts as over the icon and the events are wanted.
TEST_F(TrayMouse, ThePollRunsOnlyWhileTheCursorCountsAsOverTheIcon)
{
    TEventLog log;
    TZeltaTrayIcon icon(nullptr);
    log.Attach(icon);
    const TSimpleTimer& poll = TTrayIconInternals::ExitPollTimer(icon);
    struct Stage {
        const char* name;
        std::function<void()> act;
        bool polling;
    };
    const Stage stages[] = {
        {"switched on, cursor away", [&] { icon.SetWantEnterExitEvents(true); }, false},
        {"entered",
         [&] {
             FeedCursor(10, 20);
             SendCallback(icon, WM_MOUSEMOVE);
         },
         true},
        {"resting over the icon", [&] { DeliverTick(poll); }, true},
        {"left",
         [&] {
             // The last move was at (10,20), so this reading ends the stay and the poll with it.
             // The later step to (50,20) does the same against the move at (30,20).
             FeedCursor(30, 20);
             DeliverTick(poll);
         },
         false},
        {"entered again", [&] { SendCallback(icon, WM_MOUSEMOVE); }, true},
        {"switched off while over it", [&] { icon.SetWantEnterExitEvents(false); }, false},
        {"switched on while over it", [&] { icon.SetWantEnterExitEvents(true); }, true},
        {"left again",
         [&] {
             FeedCursor(50, 20);
             DeliverTick(poll);
         },
         false},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        stage.act();
        EXPECT_EQ(poll.Active(), stage.polling);
    }
    // Switching the events off and on over the icon leaves no trace here: no Exit at the switch
    // off and no second Enter at the switch on. The final Exit shows that the resumed poll still
    // works.
    EXPECT_EQ(log.Entries(), (Events{"Enter", "Move 0 10,20", "Exit", "Enter", "Move 0 30,20", "Exit"}));
}

TEST_F(TrayMouse, ThePollRunsOnItsOwnTimer)
{
    TSystemTimerLog timers;
    TEventLog log;
    TZeltaTrayIcon icon(nullptr);
    log.Attach(icon);
    EnterAt(icon, 10, 20);
    ASSERT_TRUE(TTrayIconInternals::ExitPollTimer(icon).Active());
    EXPECT_NE(timers.LastPeriod(TTrayIconInternals::ExitPollTimer(icon).Ident()), 0u) << "a system timer of its own";
    // Polls the system timer raised, each reading the cursor: none of them saw an exit.
    int reads = 0;
    // Keeps the reader already in place, so the counting wrapper can pass each call on and the
    // icon still sees the fed position.
    const auto fed = Shell().GetCursorPos;
    Shell().GetCursorPos = [&reads, fed](POINT& Pos) {
        ++reads;
        return fed(Pos);
    };
    // Two reads mean the timer ticked repeatedly. No tick is delivered by hand in this test, so a
    // poll that had no system timer would run into the time limit.
    ASSERT_TRUE(PumpUntil([&] { return reads >= 2; }, 3000)) << "the poll's timer ticks";
    EXPECT_FALSE(log.Contains("Exit")) << "no exit while the cursor rests";
    FeedCursor(40, 50);
    EXPECT_TRUE(PumpUntil([&] { return log.Contains("Exit"); }, 3000));
    EXPECT_FALSE(TTrayIconInternals::ExitPollTimer(icon).Active()) << "the poll ends with the exit";
}

TEST_F(TrayMouse, WithoutEnterExitEventsMovesStillTrackTheCursor)
{
    TEventLog log;
    TZeltaTrayIcon icon(nullptr);
    log.Attach(icon);
    EnterAt(icon, 10, 20);

    icon.SetWantEnterExitEvents(false);
    FeedCursor(70, 80);
    // Logged and remembered although the events are off. If the position were not remembered, the
    // poll below would compare (70,80) with (10,20) and raise an Exit.
    SendCallback(icon, WM_MOUSEMOVE);
    DeliverTick(TTrayIconInternals::ExitPollTimer(icon)); // not running: dropped

    // The last move is the position the poll compares with: no exit at (70,80).
    icon.SetWantEnterExitEvents(true);
    // Switching on resumed the poll, because the cursor still counted as over the icon, so this
    // tick is really handled.
    DeliverTick(TTrayIconInternals::ExitPollTimer(icon));
    EXPECT_EQ(log.Entries(), (Events{"Enter", "Move 0 10,20", "Move 0 70,80"}));
}

// A move with the events off is logged but does not count as entering. The first move after the
// switch therefore raises Enter, even at an unchanged position.
TEST_F(TrayMouse, SwitchedOnWhileOutsideEntersAtTheNextMove)
{
    TEventLog log;
    TZeltaTrayIcon icon(nullptr);
    log.Attach(icon);
    SendCallback(icon, WM_MOUSEMOVE);
    icon.SetWantEnterExitEvents(true);
    SendCallback(icon, WM_MOUSEMOVE);
    EXPECT_EQ(log.Entries(), (Events{"Move 0 300,400", "Enter", "Move 0 300,400"}));
}

// ---------------------------------------------------------------------------------------------
// An unreadable cursor

TEST_F(TrayMouse, UnreadableCursorUsesTheLastKnownPositionAndShowsNoMenu)
{
    TEventLog log;
    TZeltaTrayIcon icon(nullptr);
    log.Attach(icon);
    TPopupMenu menu(nullptr);
    // Gives the menu an item, so that an empty menu cannot be the reason why no popup is counted.
    menu.Items()->Add(new TMenuItem(nullptr));
    int popups = 0;
    menu.OnPopup = [&popups](TObject*) { ++popups; };
    icon.SetPopupMenu(&menu);
    // Establishes (10,20) as the last known position while the cursor can still be read.
    EnterAt(icon, 10, 20);

    FeedCursorFailure();
    DeliverTick(TTrayIconInternals::ExitPollTimer(icon)); // no reading is no evidence of leaving
    SendCallback(icon, WM_MOUSEMOVE);
    SendCallback(icon, WM_RBUTTONDOWN);
    // The move and the press after the failure both report (10,20), and the failed poll added no
    // Exit.
    EXPECT_EQ(log.Entries(), (Events{"Enter", "Move 0 10,20", "Move 0 10,20", "Down R 16 10,20"}));
    EXPECT_EQ(popups, 0);
}

// ---------------------------------------------------------------------------------------------
// A handler that destroys the component that raised its event

// Room for one icon whose memory the test keeps: destroying the icon fills the room with a pattern,
// so that a later read of the icon's fields finds garbage (pointers that fault) and a later write
// shows as a changed byte.
class TPoisonedRoom {
public:
    static constexpr unsigned char kPoison = 0xDD;

    TPoisonedRoom() = default;
    TPoisonedRoom(const TPoisonedRoom&) = delete;
    TPoisonedRoom& operator=(const TPoisonedRoom&) = delete;
    ~TPoisonedRoom()
    {
        // Destroys the icon just when Make has run and Destroy has not; otherwise the destructor
        // would run on nothing or for a second time.
        if (icon_ && !destroyed_)
            icon_->~TZeltaTrayIcon();
    }

    TZeltaTrayIcon& Make()
    {
        // Placement new puts the icon into the member array, so its memory outlives it and stays
        // readable by the test. It must be ended by a destructor call, not by delete.
        icon_ = new (storage_) TZeltaTrayIcon(nullptr);
        return *icon_;
    }
    void Destroy()
    {
        // The destructor has to come before the fill, since it still needs the icon's fields. The
        // flag lies outside the array and so survives the fill.
        icon_->~TZeltaTrayIcon();
        std::memset(storage_, kPoison, sizeof storage_);
        destroyed_ = true;
    }
    bool Destroyed() const { return destroyed_; }
    // Whether nothing has written to the room since the icon was destroyed.
    bool Untouched() const
    {
        // Meaningful only after Destroy; before that the room holds a live icon or bytes that were
        // never set.
        return std::all_of(std::begin(storage_), std::end(storage_), [](unsigned char b) { return b == kPoison; });
    }

private:
    // The alignment is needed because a plain byte array gives no guarantee that an icon may be
    // built in it.
    alignas(TZeltaTrayIcon) unsigned char storage_[sizeof(TZeltaTrayIcon)];
    TZeltaTrayIcon* icon_ = nullptr;
    bool destroyed_ = false;
};

struct DestroyRow {
    const char* name;
    // Assigns Destroy to the event under test (and whatever else the path needs).
    std::function<void(TZeltaTrayIcon&, TNotifyEvent Destroy)> arm;
    // Drives the real path; its last message raises the event.
    std::function<void(TZeltaTrayIcon&)> drive;
};

void FillTwoImages(TCustomImageList& list)
{
    TBitmap strip;
    // Twice the width of the 16 by 16 list it is added to, so the one strip supplies 32 / 16 = 2
    // images.
    strip.SetSize(32, 16);
    list.AddMasked(strip, clNone);
}

TEST_F(TrayMouse, AHandlerMayDestroyTheComponentThatRaisedItsEvent)
{
    // Lives outside the row loop, because the cycling row hands the icon a plain pointer to it.
    auto list = TImageList::CreateSize(16, 16);
    FillTwoImages(*list);
    const auto armMouseDown = [](TZeltaTrayIcon& i, TNotifyEvent d) {
        // Fits the plain notification handler to the mouse event's signature, passing on the
        // sender and dropping the rest.
        i.OnMouseDown = [d](TObject* s, TMouseButton, TShiftState, int, int) { d(s); };
    };
    // With a double-click handler the click waits for the click timer.
    const auto armWaitingClick = [](TZeltaTrayIcon& i, TNotifyEvent d) {
        i.OnDblClick = [](TObject*) {};
        i.OnClick = d;
    };
    const DestroyRow rows[] = {
        {"OnMouseEnter",
         [](TZeltaTrayIcon& i, TNotifyEvent d) {
             i.SetWantEnterExitEvents(true);
             i.OnMouseEnter = d;
         },
         [](TZeltaTrayIcon& i) { SendCallback(i, WM_MOUSEMOVE); }},
        {"OnMouseMove",
         [](TZeltaTrayIcon& i, TNotifyEvent d) { i.OnMouseMove = [d](TObject* s, TShiftState, int, int) { d(s); }; },
         [](TZeltaTrayIcon& i) { SendCallback(i, WM_MOUSEMOVE); }},
        {"OnMouseDown, left", armMouseDown, [](TZeltaTrayIcon& i) { SendCallback(i, WM_LBUTTONDOWN); }},
        {"OnMouseDown, right", armMouseDown, [](TZeltaTrayIcon& i) { SendCallback(i, WM_RBUTTONDOWN); }},
        {"OnClick at the release", [](TZeltaTrayIcon& i, TNotifyEvent d) { i.OnClick = d; },
         [](TZeltaTrayIcon& i) {
             SendCallback(i, WM_LBUTTONDOWN);
             SendCallback(i, WM_LBUTTONUP);
         }},
        {"OnClick from the click-delay tick", armWaitingClick,
         [](TZeltaTrayIcon& i) {
             SendCallback(i, WM_LBUTTONDOWN);
             SendCallback(i, WM_LBUTTONUP);
             DeliverTick(TTrayIconInternals::ClickDelayTimer(i));
         }},
        {"OnClick at a release after the wait", armWaitingClick,
         [](TZeltaTrayIcon& i) {
             // The tick arrives while the button is held, so it raises no click; the release that
             // follows does, and destroys the icon.
             SendCallback(i, WM_LBUTTONDOWN);
             DeliverTick(TTrayIconInternals::ClickDelayTimer(i));
             SendCallback(i, WM_LBUTTONUP);
         }},
        {"OnDblClick", [](TZeltaTrayIcon& i, TNotifyEvent d) { i.OnDblClick = d; },
         [](TZeltaTrayIcon& i) { SendCallback(i, WM_LBUTTONDBLCLK); }},
        {"OnCycle",
         [&list](TZeltaTrayIcon& i, TNotifyEvent d) {
             i.SetIconList(list.get());
             // Ten minutes, so the system timer will not tick during the test and the delivered
             // tick is the one that cycles. Cycling must be on, since the timer window drops ticks
             // of a timer that is not running.
             i.SetCycleInterval(600000);
             i.SetCycleIcons(true);
             i.OnCycle = [d](TObject* s, int) { d(s); };
         },
         [](TZeltaTrayIcon& i) { DeliverTick(TTrayIconInternals::IconCycleTimer(i)); }},
        // Paths that were already sound, held here too.
        {"OnMouseUp",
         [](TZeltaTrayIcon& i, TNotifyEvent d) {
             i.OnMouseUp = [d](TObject* s, TMouseButton, TShiftState, int, int) { d(s); };
         },
         [](TZeltaTrayIcon& i) { SendCallback(i, WM_LBUTTONUP); }},
        {"OnMouseExit",
         [](TZeltaTrayIcon& i, TNotifyEvent d) {
             i.SetWantEnterExitEvents(true);
             i.OnMouseExit = d;
         },
         [this](TZeltaTrayIcon& i) {
             SendCallback(i, WM_MOUSEMOVE);
             // Moves the cursor 50 to the right of the entering move, so the poll tick that
             // follows finds it gone and raises the exit.
             FeedCursor(kCursorX + 50, kCursorY);
             DeliverTick(TTrayIconInternals::ExitPollTimer(i));
         }},
        {"OnBalloonHintShow", [](TZeltaTrayIcon& i, TNotifyEvent d) { i.OnBalloonHintShow = d; },
         [](TZeltaTrayIcon& i) { SendCallback(i, NIN_BALLOONSHOW); }},
    };
    for (const DestroyRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Puts the cursor back for each row, because the OnMouseExit row moves it.
        FeedCursor(kCursorX, kCursorY);
        TPoisonedRoom room;
        TZeltaTrayIcon& icon = room.Make();
        // Read now, because after the drive the icon is gone and can no longer be asked.
        const UINT id = icon.TrayId();
        TFreedMemoryTrap trap;
        // Runs inside the icon's own event. The trap is set before returning, so that whatever the
        // interrupted code writes to the old tray window on its way out can be noticed.
        row.arm(icon, [&room, &trap](TObject*) {
            room.Destroy();
            // The last icon takes the shared tray window with it, also from inside that window's message.
            if (!TrayHandler)
                trap.TakeFor<TTrayIconHandler>();
        });
        row.drive(icon);
        // Must stop the row here: if the event was not raised, the room still holds a live icon
        // and comparing it with the pattern would say nothing.
        ASSERT_TRUE(room.Destroyed()) << "the event was raised";
        EXPECT_TRUE(room.Untouched()) << "nothing was written to the destroyed icon";
        EXPECT_TRUE(trap.Taken()) << "the only icon went, and the tray window with it";
        EXPECT_TRUE(trap.Intact()) << "nothing was written to the destroyed tray window";
        // With the tray window gone there is nothing to search; the null test comes first so that
        // Find is not called through a null pointer.
        EXPECT_TRUE(TrayHandler == nullptr || TrayHandler->Find(id) == nullptr);
    }
}

} // namespace
