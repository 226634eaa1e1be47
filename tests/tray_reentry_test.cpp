// What reaches a tray icon while it goes and what a forged notice can undo: callbacks waiting while
// an icon is deleted, WM_NCDESTROY sent or posted to every kind of window the library owns, an
// unknown notify behaviour, the shell's hover after removal, and the message filter of an elevated
// program.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <zeltatray/controls/Button.h>
#include <zeltatray/controls/Forms.h>
#include <zeltatray/menus/Menus.h>
#include <zeltatray/texticon/TextTrayIcon.h>
#include <zeltatray/windows/internal/MessageFilter.h>
#include <zeltatray/tray/internal/TrayIconInternals.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>
#include <zeltatray/timer/internal/TimerHandler.h>
#include "support/MessageLoop.h"
#include "support/TrayFixture.h"

using namespace zelta;

namespace {

// Whether a message another thread sent is waiting for this thread.
bool SentMessageWaiting()
{
    return (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0;
}

// The shell's callbacks as Wine's notification area delivers them: SendNotifyMessage from another
// thread, waiting in this thread's queue of sent messages once the call returns.
void NotifyFromAnotherThread(HWND Wnd, WPARAM WParam, const std::vector<LPARAM>& Notifications)
{
    std::thread shell([&] {
        for (LPARAM notification : Notifications)
            SendNotifyMessageW(Wnd, TrayCallbackMessage, WParam, notification);
    });
    shell.join();
}

// What a handler that clears its own event saw: how often it ran, and whether what it captured was
// still there after it cleared the event (a component calling the handler in place destroys it).
struct TSelfClearing {
    int Calls = 0;
    bool CaptureAliveAfterClearing = false;
};

// A handler for any event that clears the event through Clear while it runs. Only locals are used
// after the clearing: they outlive the handler's own storage.
template <class Event>
Event SelfClearingHandler(std::function<void()> Clear, TSelfClearing& Out)
{
    auto captured = std::make_shared<int>(0);
    return [Clear = std::move(Clear), &Out, captured](auto&&...) {
        TSelfClearing* out = &Out;
        const std::weak_ptr<int> mine = captured;
        const auto clear = Clear;
        ++out->Calls;
        clear();
        out->CaptureAliveAfterClearing = !mine.expired();
    };
}

class TrayReentry : public TrayMouseTest { };

// A callback waiting while the icon is deleted raises nothing: the icon left the shared window before
// its first shell call. For a text icon the handlers would find its own part gone already.
TEST_F(TrayReentry, ACallbackWaitingWhileTheIconIsDeletedRaisesNothing)
{
    HandleSentMessagesInRemovals();
    TZeltaTrayIcon anchor(nullptr); // keeps the shared window while the icons under test come and go
    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "a text icon" : "a plain icon");
        TZeltaTrayIcon* icon = text ? new TTextTrayIcon(nullptr) : new TZeltaTrayIcon(nullptr);
        icon->SetIconVisible(true);
        TEventLog log;
        log.Attach(*icon);
        // Handlers that touch the icon: a hover that writes the text, a click that deletes the icon.
        int touches = 0;
        if (auto* textIcon = dynamic_cast<TTextTrayIcon*>(icon))
            icon->OnMouseMove = [&touches, textIcon](TObject*, TShiftState, int, int) {
                ++touches;
                if (!textIcon->Font())
                    ADD_FAILURE() << "a handler met the text icon without its font";
                textIcon->SetText("hover");
            };
        int deletes = 0;
        icon->OnClick = [&deletes, icon](TObject*) {
            ++deletes;
            delete icon;
        };
        const UINT id = icon->TrayId();

        NotifyFromAnotherThread(TrayHandler->Window(), id,
                                {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, NIN_BALLOONSHOW});
        ASSERT_TRUE(SentMessageWaiting());
        delete icon;
        EXPECT_FALSE(SentMessageWaiting()) << "the callbacks were handled during the deletion";
        EXPECT_EQ(log.Entries(), std::vector<std::string>{});
        EXPECT_EQ(touches, 0);
        EXPECT_EQ(deletes, 0);
    }
}

// The first step of an icon's destruction ends its life for its tokens: code on the stack that
// raised one of its events, and whatever the removal's shell call lets in, finds it gone before it
// leaves the shell, also while a text icon's own part is still there.
TEST_F(TrayReentry, AnIconIsGoneForItsTokensBeforeItLeavesTheShell)
{
    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "a text icon" : "a plain icon");
        TZeltaTrayIcon* icon = text ? new TTextTrayIcon(nullptr) : new TZeltaTrayIcon(nullptr);
        icon->SetIconVisible(true);
        const TLifeToken life = icon->LifeToken();
        ASSERT_TRUE(life.Alive());
        std::vector<bool> aliveAtRemovals;
        RefuseSends([&life, &aliveAtRemovals](DWORD Message, const TNotifyIconData&) {
            if (Message == NIM_DELETE)
                aliveAtRemovals.push_back(life.Alive());
            return false; // the shell answers as it would
        });
        delete icon;
        RefuseSends(nullptr);
        EXPECT_EQ(aliveAtRemovals, std::vector<bool>{false});
        EXPECT_FALSE(life.Alive());
    }
}

// WM_NCDESTROY, sent or posted from this thread or another, to each kind of window the library owns
// (the application window, a form with a subclass on it, a button, the two shared windows): nothing
// changes, the captions included, and every window goes on working with its object.
TEST_F(TrayReentry, AForgedDestructionNoticeChangesNothing)
{
    const std::vector<std::pair<const char*, std::function<void(HWND)>>> deliveries = {
        {"sent", [](HWND wnd) { SendMessageW(wnd, WM_NCDESTROY, 0, 0); }},
        {"sent from another thread",
         [](HWND wnd) {
             // This thread handles the notice while it pumps; the other one says when its send
             // came back, and whether the notice was handled (not timed out).
             std::atomic<bool> returned{false};
             std::atomic<bool> handled{false};
             std::thread other([wnd, &returned, &handled] {
                 DWORD_PTR result = 0;
                 handled = SendMessageTimeoutW(wnd, WM_NCDESTROY, 0, 0, SMTO_NORMAL, 10000, &result) != 0;
                 returned = true;
             });
             const bool back = PumpUntil([&returned] { return returned.load(); }, 20000);
             other.join();
             EXPECT_TRUE(back) << "the send from the other thread did not come back";
             EXPECT_TRUE(handled) << "the notice was never delivered";
         }},
        {"posted", [](HWND wnd) { PostMessageW(wnd, WM_NCDESTROY, 0, 0); }},
        {"posted from another thread",
         [](HWND wnd) {
             std::thread other([wnd] { PostMessageW(wnd, WM_NCDESTROY, 0, 0); });
             other.join();
         }},
    };
    TSimpleTimer timer(60000, [](TObject*) {});
    ASSERT_TRUE(timer.Activate()); // the timer window, for the whole test
    const long liveBefore = TWindowHandle::Live();
    auto* form = new TForm(Application.get());
    form->SetCaption("Caption");
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetCaption("Button");
    auto* tray = new TZeltaTrayIcon(form); // on the form's window procedure chain
    int moves = 0;
    tray->OnMouseMove = [&moves](TObject*, TShiftState, int, int) { ++moves; };
    int spied = 0;
    TWindowSubclass spy(form->Handle(), [&](TMessage& M) {
        spied += M.Msg == WM_APP;
        return false;
    });
    const std::string title = Application->Title();
    const HWND windows[] = {Application->Handle(), form->Handle(), button->Handle(), TrayHandler->Window(),
                            TimerHandler->Window()};
    const char* names[] = {"application", "form", "button", "tray window", "timer window"};
    const long liveMade = TWindowHandle::Live();

    for (const auto& [how, deliver] : deliveries) {
        for (size_t w = 0; w < std::size(windows); ++w) {
            SCOPED_TRACE(std::string(how) + " to the " + names[w]);
            deliver(windows[w]);
            Application->ProcessMessages();
            EXPECT_TRUE(IsWindow(windows[w]));
        }
        SCOPED_TRACE(how);
        EXPECT_EQ(Application->Handle(), windows[0]);
        EXPECT_EQ(form->Handle(), windows[1]);
        EXPECT_EQ(button->Handle(), windows[2]);
        EXPECT_EQ(TrayHandler->Window(), windows[3]);
        EXPECT_EQ(TimerHandler->Window(), windows[4]);
        EXPECT_EQ(TWindowHandle::Live(), liveMade) << "no window made again, none let go";
        EXPECT_EQ(Application->Title(), title);
        wchar_t caption[32] = {};
        GetWindowTextW(windows[1], caption, 32);
        EXPECT_STREQ(caption, L"Caption");
        GetWindowTextW(windows[2], caption, 32);
        EXPECT_STREQ(caption, L"Button");
        EXPECT_EQ(form->Caption(), "Caption");

        const int spiedBefore = spied;
        SendMessageW(windows[1], WM_APP, 0, 0);
        EXPECT_EQ(spied, spiedBefore + 1) << "the subclass stays in the form's chain";
        const int movesBefore = moves;
        SendCallback(*tray, WM_MOUSEMOVE);
        EXPECT_EQ(moves, movesBefore + 1) << "the tray window still dispatches";
    }
    delete form; // with its button and its tray icon
    EXPECT_EQ(TWindowHandle::Live(), liveBefore);
}

// NotifyBehavior 3 and up act as 0 in full: the shell is told version 0, whatever uVersion held
// (the version of behaviour 2, a balloon's timeout), and the classic callbacks it then sends are
// the ones the icon decodes.
TEST_F(TrayReentry, AnUnknownBehaviourTellsTheShellVersion0)
{
    const std::vector<std::pair<const char*, std::function<void(TZeltaTrayIcon&)>>> before = {
        {"after behaviour 2", [](TZeltaTrayIcon& icon) { icon.SetNotifyBehavior(2); }},
        {"after a balloon", [](TZeltaTrayIcon& icon) { icon.ShowBalloon("Title", "Text", bikInfo, 10); }},
    };
    for (const auto& [name, prepare] : before) {
        SCOPED_TRACE(name);
        TZeltaTrayIcon icon(nullptr);
        TEventLog log;
        log.Attach(icon);
        icon.SetIconVisible(true);
        prepare(icon);
        ClearSends();
        for (uint8_t behaviour : {uint8_t{3}, uint8_t{200}})
            icon.SetNotifyBehavior(behaviour);
        int versions = 0;
        for (const TShellSend& send : Sends())
            if (send.Message == NIM_SETVERSION) {
                ++versions;
                EXPECT_EQ(send.Data.uVersion, 0u);
            }
        EXPECT_EQ(versions, 2) << "one for each write";
        SendCallback(icon, WM_LBUTTONDOWN);
        EXPECT_EQ(log.Entries(), std::vector<std::string>{"Down L 8 300,400"}) << "classic callbacks";
    }
}

// The shell's word that the cursor rests over the icon holds only while the icon is in the tray in
// the layout that said it: after a removal or a change of behaviour the exit poll runs again.
TEST_F(TrayReentry, TheShellsHoverEndsWithRemovalAndBehaviourChanges)
{
    const std::vector<std::pair<const char*, std::function<void(TZeltaTrayIcon&)>>> changes = {
        {"removed", [](TZeltaTrayIcon& icon) { icon.SetIconVisible(false); }},
        {"behaviour 0", [](TZeltaTrayIcon& icon) { icon.SetNotifyBehavior(0); }},
        {"behaviour 2 again", [](TZeltaTrayIcon& icon) { icon.SetNotifyBehavior(2); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        TZeltaTrayIcon icon(nullptr);
        icon.SetIconVisible(true);
        icon.SetNotifyBehavior(2);
        icon.SetWantEnterExitEvents(true);
        TEventLog log;
        log.Attach(icon);
        SendVersion4Callback(icon, WM_MOUSEMOVE, kCursorX, kCursorY);
        SendVersion4Callback(icon, NIN_POPUPOPEN, kCursorX, kCursorY);
        ASSERT_FALSE(TTrayIconInternals::ExitPollTimer(icon).Active()) << "the shell will say when the cursor leaves";

        change(icon);
        EXPECT_TRUE(TTrayIconInternals::ExitPollTimer(icon).Active());
        FeedCursor(kCursorX + 50, kCursorY);
        DeliverTick(TTrayIconInternals::ExitPollTimer(icon));
        EXPECT_EQ(log.Entries(), (std::vector<std::string>{"Enter", "Move 0 300,400", "Exit"}));
        FeedCursor(kCursorX, kCursorY);
    }
}

std::vector<std::pair<HWND, UINT>> filterCalls;

BOOL WINAPI RecordFilterChange(HWND Wnd, UINT Msg, DWORD Action, void*)
{
    if (Action == 1) // MSGFLT_ALLOW
        filterCalls.emplace_back(Wnd, Msg);
    return TRUE;
}

// A program run as administrator hears "TaskbarCreated" from the shell only through its message
// filter: the shared tray window lets it through as it is made, and again when it is registered anew.
TEST_F(TrayReentry, TheTrayWindowLetsTaskbarCreatedThroughTheMessageFilter)
{
    ASSERT_EQ(TrayHandler.get(), nullptr) << "no icon lives: the next one makes the window";
    ASSERT_NE(ChangeMessageFilterFunction(), nullptr) << "the system's function is found";
    const TChangeMessageFilterFunc system = ChangeMessageFilterFunction();
    ChangeMessageFilterFunction() = RecordFilterChange;
    filterCalls.clear();
    {
        TZeltaTrayIcon icon(nullptr);
        ASSERT_NE(TaskbarCreatedMessage, 0u);
        EXPECT_EQ(filterCalls, (std::vector<std::pair<HWND, UINT>>{{TrayHandler->Window(), TaskbarCreatedMessage}}));
        filterCalls.clear();
        ZeltaTrayIconStartup();
        EXPECT_EQ(filterCalls, (std::vector<std::pair<HWND, UINT>>{{TrayHandler->Window(), TaskbarCreatedMessage}}));
    }
    ChangeMessageFilterFunction() = system;
    EXPECT_TRUE(AllowMessageFromLowerRights(Application->Handle(), RegisterWindowMessageW(L"TaskbarCreated")))
        << "the system's own filter takes it";
}

} // namespace

// Each component raises its events through a copy: a handler may clear its own event while it runs
// and go on with what it captured; the next time, nothing is called.
TEST_F(TrayReentry, AHandlerMayClearItsOwnEventWhileItRuns)
{
    const std::vector<std::pair<const char*, std::function<void(TSelfClearing&)>>> cases = {
        {"tray icon OnClick",
         [](TSelfClearing& out) {
             TZeltaTrayIcon icon(nullptr);
             icon.OnClick = SelfClearingHandler<TNotifyEvent>([&icon] { icon.OnClick = nullptr; }, out);
             for (int i = 0; i < 2; ++i) {
                 SendCallback(icon, WM_LBUTTONDOWN);
                 SendCallback(icon, WM_LBUTTONUP);
             }
         }},
        {"tray icon OnMouseMove",
         [](TSelfClearing& out) {
             TZeltaTrayIcon icon(nullptr);
             icon.OnMouseMove = SelfClearingHandler<TMouseMoveEvent>([&icon] { icon.OnMouseMove = nullptr; }, out);
             SendCallback(icon, WM_MOUSEMOVE);
             SendCallback(icon, WM_MOUSEMOVE);
         }},
        {"text icon OnBalloonHintClick",
         [](TSelfClearing& out) {
             TTextTrayIcon icon(nullptr);
             icon.OnBalloonHintClick =
                 SelfClearingHandler<TNotifyEvent>([&icon] { icon.OnBalloonHintClick = nullptr; }, out);
             SendCallback(icon, NIN_BALLOONUSERCLICK);
             SendCallback(icon, NIN_BALLOONUSERCLICK);
         }},
        {"timer OnElapsed",
         [](TSelfClearing& out) {
             TSimpleTimer timer;
             timer.SetOnElapsed(SelfClearingHandler<TNotifyEvent>([&timer] { timer.SetOnElapsed(nullptr); }, out));
             timer.SetActive(true);
             DeliverTick(timer);
             DeliverTick(timer);
         }},
        {"button OnClick",
         [](TSelfClearing& out) {
             auto* form = new TForm(Application.get());
             auto* button = new TButton(form);
             button->SetParent(form);
             button->OnClick = SelfClearingHandler<TNotifyEvent>([button] { button->OnClick = nullptr; }, out);
             SendMessageW(button->Handle(), BM_CLICK, 0, 0);
             SendMessageW(button->Handle(), BM_CLICK, 0, 0);
             delete form;
         }},
        {"menu item OnClick",
         [](TSelfClearing& out) {
             TMenuItem item(nullptr);
             item.OnClick = SelfClearingHandler<TNotifyEvent>([&item] { item.OnClick = nullptr; }, out);
             item.Click();
             item.Click();
         }},
        {"font OnChange",
         [](TSelfClearing& out) {
             TFont font;
             font.OnChange = SelfClearingHandler<TNotifyEvent>([&font] { font.OnChange = nullptr; }, out);
             font.SetSize(12);
             font.SetSize(14);
         }},
        {"icon OnChange",
         [](TSelfClearing& out) {
             TIcon icon;
             icon.OnChange = SelfClearingHandler<TNotifyEvent>([&icon] { icon.OnChange = nullptr; }, out);
             icon.SetHandle(CopyStockIcon(IDI_APPLICATION));
             icon.SetHandle(CopyStockIcon(IDI_WARNING));
         }},
    };
    for (const auto& [name, raiseTwice] : cases) {
        SCOPED_TRACE(name);
        TSelfClearing seen;
        raiseTwice(seen);
        EXPECT_EQ(seen.Calls, 1) << "raised once, then the event was empty";
        EXPECT_TRUE(seen.CaptureAliveAfterClearing) << "the handler's own state went while it ran";
    }
}
