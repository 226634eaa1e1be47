// Which windows of a thread the system is really destroying. WM_NCDESTROY is a message like any
// other: any process can send or post one, from any thread, even while a real destruction is under
// way in a cross-thread send. What no message can fake is DestroyWindow itself, which calls the
// thread's WH_CBT hook with HCBT_DESTROYWND before the window hears anything of its end.
#include <zeltatray/windows/internal/DestructionWatch.h>

#include <iterator>
#include <unordered_set>

#include <zeltatray/base/Exceptions.h>

namespace zelta {

namespace {

// One per thread that has windows of ours. It lives as long as its thread: windows may still be
// destroyed while the process exits, after the thread's own objects are gone, and the system
// removes the hook with the thread.
class TDestructionWatch {
public:
    TDestructionWatch() : hook_(SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId())) { }
    TDestructionWatch(const TDestructionWatch&) = delete;
    TDestructionWatch& operator=(const TDestructionWatch&) = delete;

    bool Installed() const { return hook_ != nullptr; }
    bool Dying(HWND Wnd) const { return dying_.count(Wnd) != 0; }

private:
    static LRESULT CALLBACK Hook(int Code, WPARAM WParam, LPARAM LParam);
    static BOOL CALLBACK AddChild(HWND Wnd, LPARAM Self);
    void WindowGoes(HWND Wnd);
    void WindowComes(HWND Wnd) { dying_.erase(Wnd); }

    HHOOK hook_;                     // removed by the system when the thread ends
    std::unordered_set<HWND> dying_; // destroyed now, or since the last destruction began
};

thread_local TDestructionWatch* threadWatch = nullptr; // made once per thread, never freed

void TDestructionWatch::WindowGoes(HWND Wnd)
{
    // A destruction that has ended leaves nothing behind: a handle of a window gone is forgotten
    // before the system could hand it to a new window.
    for (auto it = dying_.begin(); it != dying_.end();)
        it = IsWindow(*it) ? std::next(it) : dying_.erase(it);
    // Its child windows go with it without a DestroyWindow of their own; the system unlinks each
    // from its parent before its last message, so they are listed now.
    dying_.insert(Wnd);
    EnumChildWindows(Wnd, AddChild, reinterpret_cast<LPARAM>(this));
}

BOOL CALLBACK TDestructionWatch::AddChild(HWND Wnd, LPARAM Self)
{
    reinterpret_cast<TDestructionWatch*>(Self)->dying_.insert(Wnd);
    return TRUE;
}

LRESULT CALLBACK TDestructionWatch::Hook(int Code, WPARAM WParam, LPARAM LParam)
{
    if (threadWatch) {
        if (Code == HCBT_DESTROYWND)
            threadWatch->WindowGoes(reinterpret_cast<HWND>(WParam));
        else if (Code == HCBT_CREATEWND)
            threadWatch->WindowComes(reinterpret_cast<HWND>(WParam));
    }
    return CallNextHookEx(nullptr, Code, WParam, LParam);
}

} // namespace

void WatchDestructions()
{
    if (threadWatch)
        return;
    auto* watch = new TDestructionWatch;
    if (!watch->Installed()) {
        delete watch;
        RaiseLastOSError("Cannot watch the destruction of windows");
    }
    threadWatch = watch;
}

bool IsDestructionNotice(HWND Wnd, UINT Msg)
{
    return Msg == WM_NCDESTROY && threadWatch && threadWatch->Dying(Wnd);
}

} // namespace zelta
