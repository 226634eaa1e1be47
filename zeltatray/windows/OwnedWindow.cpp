#include <zeltatray/windows/OwnedWindow.h>

#include <cassert>
#include <utility>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/windows/internal/DestructionWatch.h>
#include <zeltatray/windows/internal/WindowClasses.h>

namespace zelta {

namespace {

const wchar_t kHiddenWindowClass[] = L"ZtHiddenMethodWindow";

} // namespace

TOwnedWindow::TOwnedWindow(TWndMethod Method) : method_(std::move(Method))
{
}

void TOwnedWindow::Create(const std::wstring& ClassName, const TCreateParams& Params, const std::string& What)
{
    assert(!wnd_ && "one window per owner");
    WatchDestructions();
    thread_ = GetCurrentThreadId();
    base_ = RegisterWindowClass(ClassName, Params, Procedure);
    const HWND wnd =
        CreateWindowExW(Params.ExStyle, ClassName.c_str(), Params.Caption.c_str(), Params.Style, Params.X, Params.Y,
                        Params.Width, Params.Height, Params.WndParent, nullptr, GetModuleHandleW(nullptr), this);
    if (!wnd)
        RaiseLastOSError(std::string("Cannot create ").append(What)); // append: no operator+ of its own
    assert(wnd_.get() == wnd && "attached at WM_NCCREATE");
}

void TOwnedWindow::CreateHidden()
{
    TCreateParams params;
    params.ExStyle = WS_EX_TOOLWINDOW;
    params.Style = WS_POPUP;
    quietCreation_ = true;
    const TScopeExit hearEverything([this] { quietCreation_ = false; });
    Create(kHiddenWindowClass, params, "a hidden window");
}

void TOwnedWindow::Destroy()
{
    if (!wnd_)
        return;
    assert(thread_ == GetCurrentThreadId() && "a window is destroyed on the thread that made it");
    // Detached first: the messages of the destruction go to the class's own procedure, and Handle()
    // is already null for anything they reach. Child windows of ours see their own WM_NCDESTROY.
    TWindowHandle dying = std::move(wnd_);
    SetWindowLongPtrW(dying.get(), GWLP_USERDATA, 0);
    dying.reset();
}

LRESULT TOwnedWindow::CallBase(const TMessage& Message) const
{
    return CallWindowProcW(base_, wnd_.get(), Message.Msg, Message.WParam, Message.LParam);
}

void TOwnedWindow::Attach(HWND Wnd)
{
    SetWindowLongPtrW(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    wnd_.reset(Wnd);
}

void TOwnedWindow::Detach()
{
    SetWindowLongPtrW(wnd_.get(), GWLP_USERDATA, 0);
    static_cast<void>(wnd_.release()); // the system destroys it
}

LRESULT CALLBACK TOwnedWindow::Procedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (Msg == WM_NCCREATE) {
        auto* creating = static_cast<TOwnedWindow*>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams);
        // Only Create passes an owner; a window of our class made some other way stays unattached.
        if (creating && !creating->wnd_)
            creating->Attach(Wnd);
    }
    auto* self = reinterpret_cast<TOwnedWindow*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
    if (!self)
        return CallWindowProcW(BaseProcedureOf(Wnd), Wnd, Msg, WParam, LParam);
    if (Msg == WM_NCDESTROY) {
        // A forged notice changes nothing and goes no further: the default procedure would free
        // the window's text. A real one (the window went with its parent or owner, or someone
        // called DestroyWindow) lets go of the window.
        if (!IsDestructionNotice(Wnd, Msg))
            return 0;
        self->Detach();
        return CallWindowProcW(self->base_, Wnd, Msg, WParam, LParam);
    }
    assert(self->thread_ == GetCurrentThreadId() && "a window's messages are handled on the thread that made it");
    // Kept before the call: the method may destroy its owner.
    const WNDPROC base = self->base_;
    if (self->quietCreation_)
        return CallWindowProcW(base, Wnd, Msg, WParam, LParam);
    TMessage message{Msg, WParam, LParam, 0};
    if (DispatchToMethod(self->method_, message))
        return message.Result;
    return CallWindowProcW(base, Wnd, Msg, WParam, LParam);
}

} // namespace zelta
