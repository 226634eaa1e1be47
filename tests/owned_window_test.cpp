// The one owner of the library's windows: what its method hears, when it stops hearing, and that
// every window it made goes away exactly once, whoever destroys it.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/windows/OwnedWindow.h>

#include "support/MessageLoop.h"

using namespace zelta;

namespace {

// Records the messages a window's method hears, and the handle its owner shows at each.
class TListener {
public:
    TOwnedWindow Window{[this](TMessage& M) { return Hear(M); }};
    std::vector<UINT> Heard;
    std::vector<HWND> HandleWhenHeard;
    UINT Throws = 0; // a message whose handling throws after setting its answer

    bool HeardMessage(UINT Msg) const
    {
        for (UINT m : Heard)
            if (m == Msg)
                return true;
        return false;
    }

private:
    bool Hear(TMessage& M)
    {
        Heard.push_back(M.Msg);
        HandleWhenHeard.push_back(Window.Handle());
        if (M.Msg == Throws && Throws != 0) {
            M.Result = 42;
            throw std::runtime_error("thrown by a method");
        }
        return false; // the class's procedure answers
    }
};

TCreateParams PlainWindow(HWND Parent = nullptr)
{
    TCreateParams params;
    params.Style = Parent ? WS_CHILD : WS_POPUP;
    params.WndParent = Parent;
    params.Width = 10;
    params.Height = 10;
    return params;
}

const wchar_t kClass[] = L"ZtOwnedWindowTest";

std::wstring WindowText(HWND Wnd)
{
    wchar_t text[64] = {};
    GetWindowTextW(Wnd, text, 64);
    return text;
}

TEST(OwnedWindow, TheMethodHearsCreationWithTheHandleSetAndNothingOfAnOwnersDestroy)
{
    const long liveBefore = TWindowHandle::Live();
    TListener listener;
    listener.Window.Create(kClass, PlainWindow(), "a test window");
    const HWND wnd = listener.Window.Handle();
    ASSERT_TRUE(IsWindow(wnd));
    EXPECT_EQ(TWindowHandle::Live(), liveBefore + 1);

    ASSERT_FALSE(listener.Heard.empty());
    EXPECT_TRUE(listener.HeardMessage(WM_NCCREATE));
    EXPECT_TRUE(listener.HeardMessage(WM_CREATE));
    for (HWND seen : listener.HandleWhenHeard)
        EXPECT_EQ(seen, wnd) << "Handle() is set from the first message the method hears";

    listener.Heard.clear();
    listener.Window.Destroy();
    EXPECT_FALSE(IsWindow(wnd));
    EXPECT_FALSE(listener.Window);
    EXPECT_TRUE(listener.Heard.empty()) << "detached before the window is destroyed";
    EXPECT_EQ(TWindowHandle::Live(), liveBefore);
    listener.Window.Destroy(); // nothing left to destroy
}

TEST(OwnedWindow, AHiddenWindowsMethodHearsOnlyWhatComesAfterItsCreation)
{
    TListener listener;
    listener.Window.CreateHidden();
    ASSERT_TRUE(listener.Window);
    EXPECT_TRUE(listener.Heard.empty());
    EXPECT_FALSE(IsWindowVisible(listener.Window.Handle()));
    EXPECT_EQ(GetParent(listener.Window.Handle()), nullptr) << "top-level, so it hears the shell's broadcasts";
    SendMessageW(listener.Window.Handle(), WM_APP, 0, 0);
    EXPECT_EQ(listener.Heard, std::vector<UINT>{WM_APP});
}

TEST(OwnedWindow, AWindowTheSystemDestroysWithItsParentIsLetGoOnce)
{
    const long liveBefore = TWindowHandle::Live();
    TListener parent, child;
    parent.Window.Create(kClass, PlainWindow(), "a parent");
    child.Window.Create(kClass, PlainWindow(parent.Window.Handle()), "a child");
    const HWND childWnd = child.Window.Handle();
    child.Heard.clear();

    parent.Window.Destroy();
    EXPECT_FALSE(IsWindow(childWnd));
    EXPECT_FALSE(child.Window) << "the child's owner let go at WM_NCDESTROY";
    EXPECT_TRUE(child.HeardMessage(WM_DESTROY)) << "a window destroyed by the system is still heard going";
    EXPECT_FALSE(child.HeardMessage(WM_NCDESTROY)) << "the last message goes to the class, not the method";
    EXPECT_EQ(TWindowHandle::Live(), liveBefore);

    // The owner can make a new window afterwards.
    child.Window.Create(kClass, PlainWindow(), "a new window");
    EXPECT_TRUE(IsWindow(child.Window.Handle()));
}

// Sends Msg to Wnd from another thread, as another process would, pumping this thread meanwhile;
// answers whether the message was handled within 5 s.
bool SendFromAnotherThread(HWND Wnd, UINT Msg)
{
    std::atomic<bool> handled{false};
    std::thread sender([&] {
        DWORD_PTR result = 0;
        handled = SendMessageTimeoutW(Wnd, Msg, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
    });
    PumpUntil([&] { return handled.load(); }, 6000);
    sender.join();
    return handled;
}

// Posts Msg to Wnd from another thread and waits until this thread has handled what was posted.
void PostFromAnotherThread(HWND Wnd, UINT Msg)
{
    std::thread poster([&] { PostMessageW(Wnd, Msg, 0, 0); });
    poster.join();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

// However it comes (sent from this thread or another, posted from this thread or another), a
// WM_NCDESTROY for a window that is not being destroyed changes nothing: the owner keeps the
// window, a subclass stays in the chain, and the default procedure never hears it (it would free
// the window's text).
TEST(OwnedWindow, AForgedDestructionNoticeLeavesTheWindowWithItsOwner)
{
    const std::vector<std::pair<const char*, std::function<void(HWND)>>> deliveries = {
        {"sent from this thread", [](HWND wnd) { SendMessageW(wnd, WM_NCDESTROY, 0, 0); }},
        {"sent from another thread", [](HWND wnd) { ASSERT_TRUE(SendFromAnotherThread(wnd, WM_NCDESTROY)); }},
        {"posted from this thread",
         [](HWND wnd) {
             PostMessageW(wnd, WM_NCDESTROY, 0, 0);
             MSG msg;
             while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                 DispatchMessageW(&msg);
         }},
        {"posted from another thread", [](HWND wnd) { PostFromAnotherThread(wnd, WM_NCDESTROY); }},
    };
    for (const auto& [how, deliver] : deliveries) {
        SCOPED_TRACE(how);
        const long liveBefore = TWindowHandle::Live();
        TListener control, hidden;
        TCreateParams params = PlainWindow();
        params.Caption = L"Caption";
        control.Window.Create(kClass, params, "a control's window");
        hidden.Window.CreateHidden();
        SetWindowTextW(hidden.Window.Handle(), L"Hidden");
        const HWND controlWnd = control.Window.Handle();
        const HWND hiddenWnd = hidden.Window.Handle();
        std::vector<UINT> subclassHeard;
        std::unique_ptr<TWindowSubclass> subclass;
        subclass = std::make_unique<TWindowSubclass>(controlWnd, [&](TMessage& M) {
            subclassHeard.push_back(M.Msg);
            return false;
        });

        deliver(controlWnd);
        deliver(hiddenWnd);
        EXPECT_EQ(control.Window.Handle(), controlWnd);
        EXPECT_EQ(hidden.Window.Handle(), hiddenWnd);
        EXPECT_EQ(WindowText(controlWnd), L"Caption");
        EXPECT_EQ(WindowText(hiddenWnd), L"Hidden");
        EXPECT_FALSE(control.HeardMessage(WM_NCDESTROY));
        EXPECT_FALSE(hidden.HeardMessage(WM_NCDESTROY));
        control.Heard.clear();
        hidden.Heard.clear();
        SendMessageW(controlWnd, WM_APP, 0, 0);
        SendMessageW(hiddenWnd, WM_APP, 0, 0);
        EXPECT_EQ(control.Heard, std::vector<UINT>{WM_APP}) << "still attached";
        EXPECT_EQ(subclassHeard.back(), static_cast<UINT>(WM_APP)) << "a subclass stays in the chain too";
        EXPECT_EQ(hidden.Heard, std::vector<UINT>{WM_APP}) << "still attached";
        subclass.reset();
        control.Window.Destroy();
        hidden.Window.Destroy();
        EXPECT_FALSE(IsWindow(controlWnd));
        EXPECT_EQ(TWindowHandle::Live(), liveBefore);
    }
}

// A real destruction while the thread handles a message another thread sent it (as every callback
// of Wine's notification area is): the windows that go with the destroyed one are let go.
TEST(OwnedWindow, ARealDestructionInsideACrossThreadSendIsLetGo)
{
    const long liveBefore = TWindowHandle::Live();
    TListener child, grandchild;
    TOwnedWindow parent([&](TMessage& M) {
        if (M.Msg != WM_APP)
            return false;
        DestroyWindow(parent.Handle()); // as a program's code may, inside any message
        return true;
    });
    parent.Create(kClass, PlainWindow(), "a parent");
    const HWND parentWnd = parent.Handle();
    child.Window.Create(kClass, PlainWindow(parentWnd), "a child");
    grandchild.Window.Create(kClass, PlainWindow(child.Window.Handle()), "a grandchild");
    ASSERT_EQ(TWindowHandle::Live(), liveBefore + 3);

    ASSERT_TRUE(SendFromAnotherThread(parentWnd, WM_APP));
    EXPECT_FALSE(IsWindow(parentWnd));
    EXPECT_FALSE(parent) << "the window's own owner let go";
    EXPECT_FALSE(child.Window) << "and the owners of the windows that went with it";
    EXPECT_FALSE(grandchild.Window);
    EXPECT_EQ(TWindowHandle::Live(), liveBefore);
}

TEST(OwnedWindow, AnExceptionStopsAtTheWindowProcedureWithTheAnswerSoFar)
{
    TListener listener;
    listener.Window.CreateHidden();
    listener.Throws = WM_APP + 1;
    EXPECT_EQ(SendMessageW(listener.Window.Handle(), WM_APP + 1, 0, 0), 42);
    // The window goes on working.
    EXPECT_EQ(SendMessageW(listener.Window.Handle(), WM_NCHITTEST, 0, 0),
              DefWindowProcW(listener.Window.Handle(), WM_NCHITTEST, 0, 0));
}

// A method answers only what it takes; whatever it leaves goes on to the window's class (through a
// subclass chain too), with no call of its own.
TEST(OwnedWindow, AMessageTheMethodDoesNotTakeGetsTheDefaultAnswer)
{
    constexpr LRESULT kTaken = 99;
    TOwnedWindow window([](TMessage& M) {
        if (M.Msg != WM_APP)
            return false;
        M.Result = kTaken;
        return true;
    });
    window.Create(kClass, PlainWindow(), "a test window");
    const HWND wnd = window.Handle();
    EXPECT_TRUE(SendMessageW(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Default")));
    EXPECT_EQ(WindowText(wnd), L"Default") << "the default procedure kept the text";
    EXPECT_EQ(SendMessageW(wnd, WM_APP, 0, 0), kTaken);

    int subclassHeard = 0;
    TWindowSubclass subclass(wnd, [&](TMessage&) {
        ++subclassHeard;
        return false;
    });
    EXPECT_EQ(SendMessageW(wnd, WM_GETTEXTLENGTH, 0, 0), 7) << "through the subclass to the class";
    EXPECT_EQ(SendMessageW(wnd, WM_APP, 0, 0), kTaken) << "through the subclass to the method";
    EXPECT_EQ(subclassHeard, 2);
}

TEST(OwnedWindow, AWindowThatCannotBeMadeIsAnErrorWithTheSystemsReason)
{
    const long liveBefore = TWindowHandle::Live();
    TListener listener;
    // A child window needs a parent that exists.
    TCreateParams params = PlainWindow(reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF0)));
    try {
        listener.Window.Create(kClass, params, "a child of nothing");
        FAIL() << "expected EOSError";
    } catch (const EOSError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create a child of nothing: ", 0), 0u) << e.what();
        EXPECT_NE(e.ErrorCode(), 0u);
    }
    EXPECT_FALSE(listener.Window);
    EXPECT_EQ(TWindowHandle::Live(), liveBefore);
}

} // namespace
