// Threads and the tray: callbacks that another thread sends while an icon is inside its own shell
// call (as a busy shell's Shell_NotifyIcon lets them in) wait and come in order afterwards, never
// nested in the icon's handlers; the one-GUI-thread rule, checked on every tray component method
// that changes something; and PostToGuiThread, which hands work to the GUI thread from any thread.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/Handles.h>
#include <zeltatray/graphics/Icon.h>
#include <zeltatray/texticon/TextTrayIcon.h>
#include <zeltatray/tray/GuiThread.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>
#include "support/FreedMemoryTrap.h"
#include "support/MessageLoop.h"
#include "support/TrayFixture.h"

using namespace zelta;

namespace {

// ---------------------------------------------------------------------------------------------
// Callbacks during a send of their own icon

// The seam's modify, made to let callbacks in as a busy shell's Shell_NotifyIcon does: while it
// waits, another thread sends the next callbacks of a script to the tray window, and this thread
// handles them (sent messages are handled inside the wait).
class TBusyShell {
public:
    // Each armed modify lets Burst callbacks in; Make(n) gives the n-th callback of the script (from 1).
    TBusyShell(int Burst, std::function<std::pair<WPARAM, LPARAM>(int)> Make) : burst_(Burst), make_(std::move(Make))
    {
        const auto recording = Shell().NotifyIcon;
        Shell().NotifyIcon = [this, recording](DWORD Message, const TNotifyIconData& Data) {
            if (Message == NIM_MODIFY && armed_) {
                armed_ = false;
                LetCallbacksIn(Data.hWnd);
            }
            return recording(Message, Data);
        };
    }

    // The next modify lets the next burst in.
    void Arm() { armed_ = true; }
    int Sent() const { return sent_; }

private:
    void LetCallbacksIn(HWND Window)
    {
        std::atomic<bool> done{false};
        const int first = sent_ + 1;
        std::thread shell([&] {
            for (int n = first; n < first + burst_; ++n) {
                const auto [wParam, lParam] = make_(n);
                DWORD_PTR answer = 0;
                SendMessageTimeoutW(Window, TrayCallbackMessage, wParam, lParam, SMTO_NORMAL, 5000, &answer);
            }
            done = true;
        });
        const ULONGLONG deadline = GetTickCount64() + 10000;
        while (!done && GetTickCount64() < deadline) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        shell.join();
        sent_ += burst_;
    }

    int burst_;
    std::function<std::pair<WPARAM, LPARAM>(int)> make_;
    bool armed_ = false;
    int sent_ = 0;
};

struct NestingRow {
    const char* name;
    bool textIcon;     // a TTextTrayIcon, whose handler sets its text and font size; else the tip
    bool version4;     // the callbacks in the version-4 layout, numbered by their X position
    bool destroyFirst; // the first handler destroys the icon
};

const NestingRow nestingRows[] = {
    {"a tip set in the handler, version 4", false, true, false},
    {"a text and a font size set in the handler, version 4", true, true, false},
    {"a tip set in the handler, classic", false, false, false},
    {"the icon destroyed by the first handler", false, true, true},
};

class TrayCallbackNesting : public TrayTest { };

TEST_F(TrayCallbackNesting, CallbacksDuringASendOfTheirIconWaitAndComeInOrderOneDeep)
{
    constexpr int kBurst = 4;
    constexpr int kRounds = 3; // handlers that send again
    for (const NestingRow& row : nestingRows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TZeltaTrayIcon> icon;
        TTextTrayIcon* text = nullptr;
        if (row.textIcon) {
            auto made = std::make_unique<TTextTrayIcon>(nullptr);
            text = made.get();
            icon = std::move(made);
            text->SetText("0");
        } else {
            icon = std::make_unique<TZeltaTrayIcon>(nullptr);
            icon->Icon()->SetHandle(CopyStockIcon(IDI_APPLICATION));
        }
        FeedCursor(0, 0);
        icon->SetNotifyBehavior(row.version4 ? 2 : 0);
        ASSERT_TRUE(icon->AddToTray());
        const UINT id = icon->TrayId();
        const bool version4 = row.version4;
        TBusyShell shell(kBurst, [id, version4](int n) {
            // A middle press: a mouse event with no click state, numbered where the layout allows.
            if (version4)
                return std::pair<WPARAM, LPARAM>{MAKEWPARAM(n, 7), MAKELPARAM(WM_MBUTTONDOWN, id)};
            return std::pair<WPARAM, LPARAM>{id, WM_MBUTTONDOWN};
        });

        TFreedMemoryTrap trap;
        int depth = 0;
        int deepest = 0;
        int rounds = 0;
        std::vector<int> heard;
        icon->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int) {
            ++depth;
            deepest = std::max(deepest, depth);
            heard.push_back(X);
            if (row.destroyFirst) {
                icon.reset();
                // The only icon: the tray window goes with it, inside the delivery of what waited.
                if (!TrayHandler)
                    trap.TakeFor<TTrayIconHandler>();
            } else if (rounds < kRounds) {
                ++rounds;
                shell.Arm();
                if (text) {
                    text->SetText(std::to_string(heard.size()));
                    text->Font()->SetSize(8 + static_cast<int>(heard.size() % 3));
                } else {
                    icon->SetHint("heard " + std::to_string(heard.size()));
                }
            }
            --depth;
        };

        shell.Arm();
        icon->SetHint("start");
        EXPECT_TRUE(heard.empty()) << "none ran inside the send";
        const size_t expected = row.destroyFirst ? 1u : static_cast<size_t>(kBurst * (kRounds + 1));
        EXPECT_TRUE(PumpUntil([&] { return heard.size() >= expected; }, 10000));
        PumpWaiting(); // nothing more comes: dropped with the icon, or all heard
        EXPECT_EQ(deepest, 1) << "no handler ran nested inside a send of its own icon";
        EXPECT_EQ(heard.size(), expected);
        EXPECT_EQ(shell.Sent(), row.destroyFirst ? kBurst : kBurst * (kRounds + 1));
        EXPECT_EQ(trap.Taken(), row.destroyFirst) << "the tray window went with the only icon";
        EXPECT_TRUE(trap.Intact()) << "nothing was written to the destroyed tray window";
        if (row.version4) {
            for (size_t i = 0; i < heard.size(); ++i)
                EXPECT_EQ(heard[i], static_cast<int>(i + 1)) << "in the order they came";
        }
        icon.reset();
    }
}

// ---------------------------------------------------------------------------------------------
// The one-GUI-thread rule

// An event object, closed with CloseHandle.
using TEventHandle = TUniqueHandle<HANDLE, CloseHandle>;

// Runs Act on another thread, this one handling its messages meanwhile; answers the message of the
// EInvalidOperation it raised, or "" when it raised none.
std::string RaisedOnAnotherThread(const std::function<void()>& Act)
{
    std::atomic<bool> done{false};
    std::string raised;
    std::thread worker([&] {
        try {
            Act();
        } catch (const EInvalidOperation& e) {
            raised = e.what();
        }
        done = true;
    });
    PumpUntil([&] { return done.load(); }, 10000);
    worker.join();
    return raised;
}

struct RuleRow {
    const char* name;
    const char* method; // as the message names it
    std::function<void(TZeltaTrayIcon&, TTextTrayIcon&, TComponent&)> act;
};

TIcon& OtherPicture()
{
    static TIcon picture;
    if (picture.Empty())
        picture.SetHandle(CopyStockIcon(IDI_WARNING));
    return picture;
}

const RuleRow ruleRows[] = {
    {"ShowBalloon", "TZeltaTrayIcon::ShowBalloon",
     [](TZeltaTrayIcon& I, TTextTrayIcon&, TComponent&) { I.ShowBalloon("Title", "Text", bikInfo, 10); }},
    {"HideBalloon", "TZeltaTrayIcon::HideBalloon",
     [](TZeltaTrayIcon& I, TTextTrayIcon&, TComponent&) { I.HideBalloon(); }},
    {"SetHint", "TZeltaTrayIcon::SetHint", [](TZeltaTrayIcon& I, TTextTrayIcon&, TComponent&) { I.SetHint("worker"); }},
    {"SetIcon", "TZeltaTrayIcon::SetIcon",
     [](TZeltaTrayIcon& I, TTextTrayIcon&, TComponent&) { I.SetIcon(&OtherPicture()); }},
    {"SetIconVisible", "TZeltaTrayIcon::SetIconVisible",
     [](TZeltaTrayIcon& I, TTextTrayIcon&, TComponent&) { I.SetIconVisible(false); }},
    {"AddToTray", "TZeltaTrayIcon::AddToTray", [](TZeltaTrayIcon& I, TTextTrayIcon&, TComponent&) { I.AddToTray(); }},
    {"UpdateTray", "TZeltaTrayIcon::UpdateTray",
     [](TZeltaTrayIcon& I, TTextTrayIcon&, TComponent&) { I.UpdateTray(); }},
    {"RemoveFromTray", "TZeltaTrayIcon::RemoveFromTray",
     [](TZeltaTrayIcon& I, TTextTrayIcon&, TComponent&) { I.RemoveFromTray(); }},
    {"SetNotifyBehavior", "TZeltaTrayIcon::SetNotifyBehavior",
     [](TZeltaTrayIcon& I, TTextTrayIcon&, TComponent&) { I.SetNotifyBehavior(2); }},
    {"SetGuid", "TZeltaTrayIcon::SetGuid",
     [](TZeltaTrayIcon& I, TTextTrayIcon&, TComponent&) {
         I.SetGuid(GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}});
     }},
    {"SetEnabled", "TZeltaTrayIcon::SetEnabled",
     [](TZeltaTrayIcon& I, TTextTrayIcon&, TComponent&) { I.SetEnabled(false); }},
    {"SetIconIndex", "TZeltaTrayIcon::SetIconIndex",
     [](TZeltaTrayIcon& I, TTextTrayIcon&, TComponent&) { I.SetIconIndex(3); }},
    {"IconRect", "TZeltaTrayIcon::IconRect", [](TZeltaTrayIcon& I, TTextTrayIcon&, TComponent&) { I.IconRect(); }},
    {"a new icon", "TZeltaTrayIcon::TZeltaTrayIcon",
     [](TZeltaTrayIcon&, TTextTrayIcon&, TComponent& Owner) { new TZeltaTrayIcon(&Owner); }},
    {"a new text icon", "TZeltaTrayIcon::TZeltaTrayIcon",
     [](TZeltaTrayIcon&, TTextTrayIcon&, TComponent& Owner) { new TTextTrayIcon(&Owner); }},
    {"TTextTrayIcon::SetText", "TTextTrayIcon::SetText",
     [](TZeltaTrayIcon&, TTextTrayIcon& T, TComponent&) { T.SetText("worker"); }},
    {"TTextTrayIcon::SetColor", "TTextTrayIcon::SetColor",
     [](TZeltaTrayIcon&, TTextTrayIcon& T, TComponent&) { T.SetColor(clRed); }},
};

class TrayThreadRule : public TrayTest { };

// Every method that changes a tray component or talks to the shell, called from another thread,
// raises before it touches anything: nothing is sent, nothing of the component changes, and no
// component joins the owner.
TEST_F(TrayThreadRule, AMethodCalledFromAnotherThreadRaisesNamingTheRuleAndTouchesNothing)
{
    TComponent owner(nullptr);
    TZeltaTrayIcon icon(nullptr);
    icon.Icon()->SetHandle(CopyStockIcon(IDI_APPLICATION));
    icon.SetHint("gui");
    ASSERT_TRUE(icon.AddToTray());
    TTextTrayIcon text(nullptr);
    text.SetText("7");
    const HICON picture = icon.NotifyData().hIcon;
    for (const RuleRow& row : ruleRows) {
        SCOPED_TRACE(row.name);
        ClearSends();
        const std::string raised = RaisedOnAnotherThread([&] { row.act(icon, text, owner); });
        EXPECT_NE(raised.find(row.method), std::string::npos) << raised;
        EXPECT_NE(raised.find("one GUI thread"), std::string::npos) << raised;
        EXPECT_NE(raised.find("PostToGuiThread"), std::string::npos) << raised;
        EXPECT_TRUE(Sends().empty()) << "nothing was sent";
        EXPECT_EQ(owner.ComponentCount(), 0) << "no component joined the owner";
        EXPECT_EQ(icon.Hint(), "gui");
        EXPECT_TRUE(icon.IconVisible());
        EXPECT_TRUE(icon.Enabled());
        EXPECT_EQ(icon.NotifyBehavior(), 0);
        EXPECT_FALSE(icon.Guid().has_value());
        EXPECT_EQ(icon.NotifyData().hIcon, picture);
        EXPECT_EQ(text.Text(), "7");
    }
    // On the GUI thread the same calls go through.
    ClearSends();
    icon.SetHint("gui again");
    ASSERT_EQ(Sends().size(), 1u);
    EXPECT_TRUE(Sends()[0].Result);
}

// With no shared tray window, the thread that makes the first tray component makes the window and
// is the GUI thread while it lives; the thread that had it before is then the other thread.
TEST_F(TrayThreadRule, TheFirstIconsThreadIsTheGuiThreadWhileItsWindowLives)
{
    ASSERT_EQ(TrayHandler, nullptr) << "no tray component lives";
    EXPECT_TRUE(OnGuiThread());
    const TEventHandle made(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const TEventHandle tried(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<bool> gone{false};
    std::string hintOnWorker;
    std::string raisedHere;
    std::thread worker([&] {
        auto icon = std::make_unique<TZeltaTrayIcon>(nullptr);
        icon->SetHint("worker's");
        hintOnWorker = icon->Hint();
        SetEvent(made.get());
        WaitForSingleObject(tried.get(), 10000); // this thread's icon lives until the other has tried
        icon.reset();
        gone = true;
    });
    ASSERT_EQ(WaitForSingleObject(made.get(), 10000), WAIT_OBJECT_0);
    EXPECT_FALSE(OnGuiThread()) << "the worker made the shared window";
    try {
        TZeltaTrayIcon mine(nullptr);
    } catch (const EInvalidOperation& e) {
        raisedHere = e.what();
    }
    SetEvent(tried.get());
    PumpUntil([&] { return gone.load(); }, 10000);
    worker.join();
    EXPECT_EQ(hintOnWorker, "worker's");
    EXPECT_NE(raisedHere.find("one GUI thread"), std::string::npos) << raisedHere;
    EXPECT_EQ(TrayHandler, nullptr);
    EXPECT_TRUE(OnGuiThread()) << "the window went with the worker's icon";
}

// ---------------------------------------------------------------------------------------------
// PostToGuiThread

class PostingToTheGuiThread : public TrayTest { };

TEST_F(PostingToTheGuiThread, WorkFromSeveralThreadsRunsOnTheGuiThreadInEachThreadsOrder)
{
    TZeltaTrayIcon icon(nullptr); // the shared tray window
    constexpr int kThreads = 4;
    constexpr int kEach = 250;
    const DWORD gui = GetCurrentThreadId();
    struct Ran {
        int thread;
        int n;
        DWORD on;
    };
    std::vector<Ran> ran; // the GUI thread's only
    std::atomic<int> refused{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([t, &ran, &refused] {
            for (int n = 0; n < kEach; ++n)
                if (!PostToGuiThread([t, n, &ran] { ran.push_back({t, n, GetCurrentThreadId()}); }))
                    ++refused;
        });
    EXPECT_TRUE(PumpUntil([&] { return ran.size() == static_cast<size_t>(kThreads * kEach); }, 20000));
    for (std::thread& poster : posters)
        poster.join();
    EXPECT_EQ(refused.load(), 0) << "the window lives: every piece is taken";
    ASSERT_EQ(ran.size(), static_cast<size_t>(kThreads * kEach));
    int next[kThreads] = {};
    for (const Ran& r : ran) {
        EXPECT_EQ(r.on, gui) << "on the GUI thread";
        EXPECT_EQ(r.n, next[r.thread]++) << "thread " << r.thread << "'s work in its order";
    }
}

TEST_F(PostingToTheGuiThread, WhatTheAnswerSaysAndWhereTheWorkRuns)
{
    struct Row {
        const char* name;
        std::function<void()> check;
    };
    const Row rows[] = {
        {"no shared window: false, from the GUI thread and from another",
         [] {
             ASSERT_EQ(TrayHandler, nullptr);
             bool ranHere = false;
             EXPECT_FALSE(PostToGuiThread([&ranHere] { ranHere = true; }));
             std::atomic<bool> answer{true};
             std::thread other([&answer] { answer = PostToGuiThread([] {}); });
             other.join();
             EXPECT_FALSE(answer.load());
             PumpWaiting();
             EXPECT_FALSE(ranHere);
         }},
        {"an empty function: false",
         [] {
             TZeltaTrayIcon icon(nullptr);
             EXPECT_FALSE(PostToGuiThread(std::function<void()>()));
         }},
        {"work still queued when the window goes is destroyed unrun",
         [] {
             auto icon = std::make_unique<TZeltaTrayIcon>(nullptr);
             auto sentinel = std::make_shared<int>(0);
             bool ran = false;
             std::thread other([&] { EXPECT_TRUE(PostToGuiThread([sentinel, &ran] { ran = true; })); });
             other.join();
             EXPECT_EQ(sentinel.use_count(), 2) << "queued";
             icon.reset(); // the last tray component: the window goes before the loop ran the work
             EXPECT_EQ(sentinel.use_count(), 1) << "destroyed with the window";
             PumpWaiting();
             EXPECT_FALSE(ran);
         }},
        {"an exception leaving work is reported, and the next work runs",
         [] {
             TZeltaTrayIcon icon(nullptr);
             bool next = false;
             EXPECT_TRUE(PostToGuiThread([] { throw std::runtime_error("posted work failed"); }));
             EXPECT_TRUE(PostToGuiThread([&next] { next = true; }));
             EXPECT_TRUE(PumpUntil([&next] { return next; }, 5000));
         }},
        {"work that runs a loop of its own: the next work waits for it",
         [] {
             TZeltaTrayIcon icon(nullptr);
             std::vector<std::string> order;
             EXPECT_TRUE(PostToGuiThread([&order] {
                 order.push_back("first begins");
                 EXPECT_TRUE(PostToGuiThread([&order] { order.push_back("second"); }));
                 PumpWaiting(); // a loop inside the work
                 order.push_back("first ends");
             }));
             EXPECT_TRUE(PumpUntil([&order] { return order.size() == 3; }, 5000));
             EXPECT_EQ(order, (std::vector<std::string>{"first begins", "first ends", "second"}));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.check();
    }
}

} // namespace
